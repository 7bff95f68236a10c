/*
 * Runs a menu modally from showPopup() and turns the action it returns into the box's single item.
 * InitMenu() must have built the menu first, otherwise opening does nothing. While the menu is
 * open, the hover slot notes the main entry highlighted last, because a chosen sub action carries
 * only its own key. hidePopup() ends the running menu from outside, which counts as no choice.
 */
#include "NxMenuCustomCombox.h"

#include "NxDropDownPlacement.h"
#include "NxMenu.h"

#include <QMouseEvent>
#include <QPointer>

namespace NXGUI {

class NxMenuCustomComboxPrivate : public QObject {
public:
    explicit NxMenuCustomComboxPrivate(NxMenuCustomCombox* q) : q_ptr(q) {}

    void InitMenu(const QMap<int, QString>& mainItems, const QMap<int, QMap<int, QString>>& subItems);
    void showPopup();

    NxMenuCustomCombox* q_ptr;
    NxMenu* m_pMenu = nullptr;
    QVector<int> m_vecChosen;
    int m_nHoverMainItem = -1;
};

void NxMenuCustomComboxPrivate::InitMenu(const QMap<int, QString>& mainItems,
                                         const QMap<int, QMap<int, QString>>& subItems)
{
    if (!m_pMenu) {
        m_pMenu = new NxMenu(q_ptr);
    } else {
        // clear() drops the actions; the sub-menus of an earlier build would
        // stay children of the menu and pile up with every rebuild.
        const QList<NxMenu*> old = m_pMenu->findChildren<NxMenu*>(QString(), Qt::FindDirectChildrenOnly);
        m_pMenu->clear();
        qDeleteAll(old);
    }
    for (auto main = mainItems.cbegin(); main != mainItems.cend(); ++main) {
        QAction* action = m_pMenu->addAction(main.value());
        // Only main actions are connected, so moving on into a sub-menu leaves the key of its main
        // entry in place.
        QObject::connect(action, &QAction::hovered, q_ptr, &NxMenuCustomCombox::OnMainMenuActionHover);
        action->setData(main.key());
        const auto sub = subItems.constFind(main.key());
        if (sub == subItems.cend())
            continue;
        auto* subMenu = new NxMenu(m_pMenu);
        for (auto entry = sub->cbegin(); entry != sub->cend(); ++entry)
            subMenu->addAction(entry.value())->setData(entry.key());
        action->setMenu(subMenu);
    }
}

void NxMenuCustomComboxPrivate::showPopup()
{
    if (!m_pMenu)
        return;
    NxMenuCustomCombox* q = q_ptr;
    // The menu's real size, also before it was first shown.
    m_pMenu->adjustSize();
    const DropDownPlace place = PlaceDropDown(q, m_pMenu->height());
    m_pMenu->setFixedWidth(place.width);

    // The menu runs its own event loop: the box may be deleted meanwhile, and
    // this part with it.
    const QPointer<NxMenuCustomCombox> alive(q);
    QAction* chosen = m_pMenu->exec(place.anchor);
    if (!alive || !chosen)
        return;
    // Reached only with a choice, so a cancelled menu leaves the previous keys and text as they
    // were.
    m_vecChosen.clear();
    const QString text = chosen->text();
    if (QMenu* subMenu = chosen->menu()) {
        for (QAction* entry : subMenu->actions())
            m_vecChosen.append(entry->data().toInt());
    } else {
        const int key = chosen->data().toInt();
        m_vecChosen.append(key);
        // Sub entry 7 under main entry 3 is reported as (3, 7); main entry 3 without a sub-menu as
        // (3, 3).
        emit q->SignalItemChange(m_nHoverMainItem, key);
        // A connected slot may have deleted the box, and the private part with it.
        if (!alive)
            return;
    }
    // The box holds one item at a time; the first item added to an empty box becomes the current
    // one, so its text shows.
    q->clear();
    q->addItem(text);
    q->hidePopup();
}

NxMenuCustomCombox::NxMenuCustomCombox(QWidget* parent) : NxComboBox(parent), d_ptr(new NxMenuCustomComboxPrivate(this))
{
}

NxMenuCustomCombox::~NxMenuCustomCombox()
{
    delete d_ptr;
}

NxMenuCustomComboxPrivate* NxMenuCustomCombox::d_func()
{
    return d_ptr;
}

const NxMenuCustomComboxPrivate* NxMenuCustomCombox::d_func() const
{
    return d_ptr;
}

void NxMenuCustomCombox::InitMenu(QMap<int, QString>& mainItems, QMap<int, QMap<int, QString>>& subItems)
{
    d_func()->InitMenu(mainItems, subItems);
}

void NxMenuCustomCombox::GetCurrentChosenItem(QVector<int>& out)
{
    out = d_func()->m_vecChosen;
}

void NxMenuCustomCombox::OnMainMenuActionHover()
{
    // sender() is the hovered action only while the slot runs through its connection; a direct
    // call would give null and leave the key unchanged.
    if (auto* action = qobject_cast<QAction*>(sender()))
        d_func()->m_nHoverMainItem = action->data().toInt();
}

bool NxMenuCustomCombox::event(QEvent* event)
{
    if (IsPopupCloseKey(event)) {
        hidePopup();
        return true;
    }
    return QComboBox::event(event);
}

void NxMenuCustomCombox::mousePressEvent(QMouseEvent* event)
{
    NxMenu* menu = d_func()->m_pMenu;
    // Closing the menu instead of passing the press on keeps QComboBox from calling showPopup()
    // while exec() is still running.
    if (menu && menu->isVisible() && IsArrowAt(event->pos())) {
        hidePopup();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void NxMenuCustomCombox::showPopup()
{
    d_func()->showPopup();
}

void NxMenuCustomCombox::hidePopup()
{
    if (NxMenu* menu = d_func()->m_pMenu)
        menu->hide();
}

} // namespace NXGUI
