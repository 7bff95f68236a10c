/*
 * Overrides showPopup() and hidePopup(), so that QComboBox's own handling of presses and keys ends
 * up opening the caller's container. The private part keeps a plain pointer to that container,
 * while the box owns it as its Qt parent. SetPopupContainer() has to come first: until then
 * showing and hiding do nothing.
 */
#include "NxCustomComboBox.h"

#include "NxComboBoxPopupContainer.h"
#include "NxDropDownPlacement.h"

#include <formkit/base/NxHelpers.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

namespace NXGUI {

namespace {

// Lines of comma-separated parts, each at least 500 pixels wide but the last.
QString CommaLines(const QFontMetrics& fm, const QString& text)
{
    const QStringList parts = text.split(',');
    QString line, result;
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        // An empty part is skipped together with its comma, so "a,,b" gives "a,b".
        if (!parts[i].isEmpty()) {
            line += parts[i].trimmed();
            if (!last)
                line += ',';
        }
        // The width is tested after a part was added, so a line may exceed 500 pixels by nearly a
        // whole part.
        if (fm.boundingRect(line).width() >= 500 || last) {
            if (!result.isEmpty())
                result += '\n';
            result += line;
            line.clear();
        }
    }
    return result;
}

} // namespace

class NxCustomComboBoxPrivate : public QObject {
public:
    explicit NxCustomComboBoxPrivate(NxCustomComboBox* q) : q_ptr(q) {}

    NxCustomComboBox* q_func() const { return q_ptr; }

    void showPopup()
    {
        if (!m_pPopupContainer)
            return;
        const DropDownPlace place = PlaceDropDown(q_ptr, m_pPopupContainer->height());
        m_pPopupContainer->setGeometry(place.anchor.x(), place.anchor.y() + 1, place.width, place.height);
        if (!m_pPopupContainer->isVisible()) {
            m_pPopupContainer->show();
            m_pPopupContainer->update();
        }
    }

    NxCustomComboBox* q_ptr;
    NxComboBoxPopupContainer* m_pPopupContainer = nullptr;
};

NxCustomComboBox::NxCustomComboBox(QWidget* parent) : NxComboBox(parent), d_ptr(new NxCustomComboBoxPrivate(this)) {}

NxCustomComboBox::~NxCustomComboBox()
{
    // The container is not deleted here; as a child of the box it goes with the QWidget base.
    delete d_ptr;
}

NxCustomComboBoxPrivate* NxCustomComboBox::d_func()
{
    return d_ptr;
}

const NxCustomComboBoxPrivate* NxCustomComboBox::d_func() const
{
    return d_ptr;
}

void NxCustomComboBox::SetPopupContainer(NxComboBoxPopupContainer* container)
{
    NxCustomComboBoxPrivate* d = d_func();
    // Deleting the old container would delete the one handed in.
    if (!container || container == d->m_pPopupContainer)
        return;
    // Passing the flags along keeps the container a pop-up window, since setParent() with the
    // parent alone resets them. Reparenting before the delete below also rescues a new container
    // that is a child of the old one.
    container->setParent(this, container->windowFlags());
    if (d->m_pPopupContainer) {
        d->m_pPopupContainer->removeEventFilter(this);
        delete d->m_pPopupContainer;
        d->m_pPopupContainer = nullptr;
    }
    d->m_pPopupContainer = container;
    container->hide();
}

NxComboBoxPopupContainer* NxCustomComboBox::GetPopupContainer() const
{
    return d_func()->m_pPopupContainer;
}

void NxCustomComboBox::SetAutoTooltip(QString text)
{
    const QFontMetrics fm(font());
    const int textWidth = fm.boundingRect(text).width();
    if (textWidth >= AvailableAreaOf(this).width())
        setToolTip(CommaLines(fm, text));
    else if (textWidth >= width() - 28)
        setToolTip(text);
    else
        setToolTip(QString());
}

bool NxCustomComboBox::event(QEvent* event)
{
    // The key is consumed even when no container is open, so QComboBox does not see it.
    if (IsPopupCloseKey(event)) {
        hidePopup();
        return true;
    }
    return QComboBox::event(event);
}

void NxCustomComboBox::mousePressEvent(QMouseEvent* event)
{
    NxCustomComboBoxPrivate* d = d_func();
    // Passing this press on would let QComboBox call showPopup() and undo the closing.
    if (d->m_pPopupContainer && d->m_pPopupContainer->isVisible() && IsArrowAt(event->pos())) {
        hidePopup();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void NxCustomComboBox::showPopup()
{
    d_func()->showPopup();
}

void NxCustomComboBox::hidePopup()
{
    if (NxComboBoxPopupContainer* container = d_func()->m_pPopupContainer)
        container->hide();
}

} // namespace NXGUI
