/*
 * Shows a check state as the icon of a menu action. SetCheckState stores the state and loads the
 * matching skin picture; the sub-menu flag is read at that moment, so it has to be set beforehand
 * for a partial state to be kept.
 */
#include "NxAction.h"

#include <formkit/base/CommonFun.h>

#include <QIcon>
#include <QPixmap>

namespace NXGUI {

namespace {

QIcon CheckIcon(const char* file)
{
    return QIcon(QPixmap(CommonFun::GetSkinPath("NxGui/CheckBox", QString::fromLatin1(file))));
}

} // namespace

NxAction::NxAction(QWidget* parent) : QAction(parent) {}

NxAction::NxAction(const QString& text, QWidget* parent) : QAction(text, parent) {}

NxAction::~NxAction() = default;

void NxAction::SetHasSubMenu(bool hasSubMenu)
{
    m_bHasSubMenu = hasSubMenu;
}

bool NxAction::HasSubMenu() const
{
    return m_bHasSubMenu;
}

void NxAction::SetCheckState(Qt::CheckState state)
{
    m_eCheckState = state;
    switch (state) {
    case Qt::Unchecked:
        setIcon(CheckIcon("unselect-n.svg"));
        break;
    case Qt::PartiallyChecked:
        if (m_bHasSubMenu) {
            setIcon(CheckIcon("indeterminate-n.svg"));
        } else {
            setIcon(CheckIcon("select-n.svg"));
            m_eCheckState = Qt::Checked;
        }
        break;
    case Qt::Checked:
        setIcon(CheckIcon("select-n.svg"));
        break;
    // A value outside the three states is stored but leaves the icon as it was.
    default:
        break;
    }
}

Qt::CheckState NxAction::CheckState() const
{
    return m_eCheckState;
}

} // namespace NXGUI
