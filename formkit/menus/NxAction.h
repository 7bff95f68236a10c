#pragma once

// A menu action with a three-state check mark drawn as its icon (the skin's
// check-box pictures) and a flag that says whether it stands for a sub-menu.
// Only such an entry keeps a partly checked state; a plain one turns it into
// checked. Neither touches QAction's own checkable state.
#include <formkit/FormkitExport.h>

#include <QAction>

namespace NXGUI {

class FORMKIT_EXPORT NxAction : public QAction {
    Q_OBJECT
public:
    explicit NxAction(QWidget* parent = nullptr);
    NxAction(const QString& text, QWidget* parent = nullptr);
    ~NxAction() override;

    // The icon follows only at the next SetCheckState.
    void SetHasSubMenu(bool hasSubMenu);
    bool HasSubMenu() const;

    void SetCheckState(Qt::CheckState state);
    Qt::CheckState CheckState() const;

private:
    bool m_bHasSubMenu = false;
    Qt::CheckState m_eCheckState = Qt::Unchecked;
};

} // namespace NXGUI
