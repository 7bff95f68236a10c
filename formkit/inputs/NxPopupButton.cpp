/*
 * Opens a pop-up window under a tool button. A press on the button reaches the private object,
 * which creates the container on first use, brings its layout up to date and positions it. While
 * open, the container is a Qt::Popup window and so gets the presses made outside it; it decides
 * there whether to close. Showing and hiding both repaint the button. The container is the
 * button's child and dies with it, while the private object has no parent and is deleted by hand.
 */
#include <formkit/inputs/NxPopupButton.h>

#include "NxPopupButtonPrivate.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace NXGUI {

NxPopupButtonPopupContainer::NxPopupButtonPopupContainer(QWidget* button)
    : QWidget(button, Qt::Popup), m_pButton(button)
{
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->insertSpacing(0, 0);
    layout->addSpacing(0);
}

NxPopupButtonPopupContainer::~NxPopupButtonPopupContainer()
{
    // The hosted widget dies with the container below; it must not find a
    // half-destroyed container to rebuild itself in.
    if (m_pWidget)
        disconnect(m_pWidget, &QObject::destroyed, this, &NxPopupButtonPopupContainer::WidgetDestroyed);
}

void NxPopupButtonPopupContainer::SetWidget(QWidget* w)
{
    // The signal is disconnected before the delete; otherwise deleting the old widget would call
    // WidgetDestroyed, which would put an empty widget in its place in the middle of this call.
    if (m_pWidget) {
        disconnect(m_pWidget, &QObject::destroyed, this, &NxPopupButtonPopupContainer::WidgetDestroyed);
        // A widget that has since been given another parent is let go, not deleted.
        if (isAncestorOf(m_pWidget))
            delete m_pWidget;
        m_pWidget = nullptr;
    }
    m_pWidget = w;
    w->setParent(this);
    w->setAttribute(Qt::WA_MacShowFocusRect, false);
    static_cast<QBoxLayout*>(layout())->insertWidget(0, w);
    // Ignored makes the layout disregard the widget's size hint: the widget fills the container
    // and does not dictate its size.
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(w, &QObject::destroyed, this, &NxPopupButtonPopupContainer::WidgetDestroyed);
}

void NxPopupButtonPopupContainer::WidgetDestroyed()
{
    // With the pointer cleared, SetWidget skips its clean-up of the old widget and only installs
    // the empty one.
    m_pWidget = nullptr; // already gone: not touched again
    SetWidget(new QWidget());
}

void NxPopupButtonPopupContainer::mousePressEvent(QMouseEvent* e)
{
    auto* button = qobject_cast<QToolButton*>(parentWidget());
    if (!button)
        return;
    QStyleOptionToolButton option;
    option.init(button);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_ToolButtonMenu;
    // The press may lie outside this window, so it goes through global coordinates into the
    // button's own before the style is asked which part it hit.
    const QStyle::SubControl hit = button->style()->hitTestComplexControl(
        QStyle::CC_ToolButton, &option, button->mapFromGlobal(e->globalPos()), button);
    if (hit == QStyle::SC_ToolButton)
        setAttribute(Qt::WA_NoMouseReplay); // the press that closes must not reopen
    if (!rect().contains(mapFromGlobal(e->globalPos())))
        hide();
}

void NxPopupButtonPopupContainer::showEvent(QShowEvent*)
{
    m_pButton->update();
}

void NxPopupButtonPopupContainer::hideEvent(QHideEvent*)
{
    m_pButton->update();
}

NxPopupButtonPrivate::NxPopupButtonPrivate(NxPopupButton* q) : q_ptr(q) {}

NxPopupButtonPopupContainer* NxPopupButtonPrivate::popupContainer()
{
    if (!m_pContainer)
        m_pContainer = new NxPopupButtonPopupContainer(q_ptr);
    return m_pContainer;
}

void NxPopupButtonPrivate::showPopup()
{
    NxPopupButtonPopupContainer* container = popupContainer();
    if (!container)
        return;
    // Pending layout changes are applied first, because the size read below must already respect
    // the hosted widget's minimum.
    if (container->layout())
        container->layout()->activate();
    // Centred under the button; nothing keeps it on the screen.
    const QPoint below = q_ptr->mapToGlobal(QPoint(q_ptr->width() / 2, q_ptr->height()));
    // A 40 pixel wide button at global x 100 has its middle at 120, so a 200 pixel wide container
    // starts at 20.
    container->setGeometry(below.x() - container->width() / 2, below.y(), container->width(), container->height());
    if (!container->isVisible()) {
        container->show();
        container->update();
    }
}

NxPopupButton::NxPopupButton(QWidget* parent) : QToolButton(parent), d_ptr(new NxPopupButtonPrivate(this)) {}

NxPopupButton::~NxPopupButton()
{
    delete d_ptr;
}

NxPopupButtonPrivate* NxPopupButton::d_func()
{
    return d_ptr;
}

const NxPopupButtonPrivate* NxPopupButton::d_func() const
{
    return d_ptr;
}

void NxPopupButton::SetPopupWidget(QWidget* w)
{
    d_func()->popupContainer()->SetWidget(w);
}

void NxPopupButton::showPopup()
{
    d_func()->showPopup();
}

void NxPopupButton::hidePopup()
{
    d_func()->popupContainer()->hide();
}

bool NxPopupButton::event(QEvent* e)
{
    // Returning true consumes these keys even when the pop-up is closed, so neither QToolButton
    // nor a parent dialog acts on them.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            hidePopup();
            return true;
        }
    }
    return QToolButton::event(e);
}

void NxPopupButton::mousePressEvent(QMouseEvent*)
{
    // No QToolButton handling: the button never goes down and emits no clicked().
    showPopup();
}

} // namespace NXGUI
