#include "QPrePlanTourWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QSpacerItem>
#include <QStyleOption>
#include <QWheelEvent>
#include <QWindow>

namespace {

const int kNameWidth = 140;

// The caption and the name take the height of their font: the bar is 50
// pixels high and a 12-pixel label would cut the glyphs.
int TextHeight(const QWidget* widget)
{
    return QFontMetrics(widget->font()).height();
}

} // namespace

QPrePlanTourWidget::QPrePlanTourWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("QPrePlanTourWidget");
    resize(752, 504);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addItem(new QSpacerItem(20, 451, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);

    m_pBar = new QWidget(this);
    m_pBar->setObjectName("widget");
    m_pBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBar->setMinimumSize(300, 50);
    m_pBar->setMaximumSize(1200, 50);
    auto* row = new QHBoxLayout(m_pBar);
    row->setObjectName("horizontalLayout");
    row->setSpacing(6);
    row->setContentsMargins(5, 5, 5, 5);

    m_pLabel = new QLabel(tr("当前轮巡："), m_pBar);
    m_pLabel->setObjectName("label");
    m_pLabel->setFixedSize(std::max(55, m_pLabel->sizeHint().width()), std::max(12, TextHeight(m_pLabel)));
    m_pPrePlanName = new QLabel(m_pBar);
    m_pPrePlanName->setObjectName("prePlanName");
    m_pPrePlanName->setFixedSize(kNameWidth, std::max(12, TextHeight(m_pPrePlanName)));
    m_pPushButton = new QPushButton(tr("Stop"), m_pBar);
    m_pPushButton->setObjectName("pushButton");
    m_pPushButton->setFixedSize(std::max(60, m_pPushButton->sizeHint().width()), 28);
    row->addWidget(m_pLabel);
    row->addWidget(m_pPrePlanName);
    row->addWidget(m_pPushButton);
    m_pBar->setFixedWidth(std::max(300, row->sizeHint().width()));

    grid->addWidget(m_pBar, 1, 0);
    grid->addItem(new QSpacerItem(519, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    // The layout places the bar: the window is cut to it wherever it goes.
    m_pBar->installEventFilter(this);

    connect(m_pPushButton, &QPushButton::clicked, this, &QPrePlanTourWidget::stopPrePlan);
}

void QPrePlanTourWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setMask(QRegion(m_pBar->geometry()));
    qApp->installEventFilter(this);
}

void QPrePlanTourWidget::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool QPrePlanTourWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBar) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            setMask(QRegion(m_pBar->geometry()));
        return false;
    }
    if (!Covers(watched, event))
        return false;
    // Held back here: a pointer event taken, so no parent outside the page
    // gets it; a drag refused.
    const QEvent::Type type = event->type();
    event->setAccepted(type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop);
    return true;
}

bool QPrePlanTourWidget::Covers(QObject* watched, QEvent* event) const
{
    QPoint local;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        local = static_cast<QMouseEvent*>(event)->pos();
        break;
    case QEvent::Wheel:
        local = static_cast<QWheelEvent*>(event)->position().toPoint();
        break;
    case QEvent::ContextMenu:
        local = static_cast<QContextMenuEvent*>(event)->pos();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        local = static_cast<QDropEvent*>(event)->pos();
        break;
    default:
        return false;
    }
    // The pointer reaches a window first, which hands it on to the widget
    // there, a press with the keyboard focus: it is held back at the window.
    // Events sent to a widget itself are held back there.
    QWidget* top = window();
    QWidget* target = nullptr;
    QPoint global;
    if (watched->isWindowType()) {
        auto* pWindow = static_cast<QWindow*>(watched);
        QWindow* pTop = pWindow;
        while (pTop->parent())
            pTop = pTop->parent();
        if (pTop != top->windowHandle())
            return false; // another window: a dialog, a menu
        global = pWindow->mapToGlobal(local);
        target = top->childAt(top->mapFromGlobal(global));
    } else if (watched->isWidgetType()) {
        target = static_cast<QWidget*>(watched);
        global = target->mapToGlobal(local);
    }
    // The page's own widgets beneath it, not the bar.
    const QWidget* page = parentWidget();
    if (!page || !target || target == this || isAncestorOf(target) || (target != page && !page->isAncestorOf(target)))
        return false;
    return rect().contains(mapFromGlobal(global));
}

void QPrePlanTourWidget::showName(const QString& text)
{
    // A name longer than the room is cut with an ellipsis and shown whole in the tool tip.
    const QString shown = QFontMetrics(m_pPrePlanName->font()).elidedText(text, Qt::ElideRight, kNameWidth);
    m_pPrePlanName->setText(shown);
    m_pPrePlanName->setToolTip(shown == text ? QString() : text);
}

void QPrePlanTourWidget::setTourInfo(QString planName, bool platformWall)
{
    if (platformWall) {
        m_pLabel->hide();
        showName(QStringLiteral("   预案正在轮巡中"));
        return;
    }
    if (m_pLabel->isHidden())
        m_pLabel->show();
    if (!planName.isNull())
        showName(planName);
}

void QPrePlanTourWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
