#pragma once

// The kit's pop-up menu: each time it is shown it moves itself up so that its
// bottom edge stays inside the available area of its screen.
#include <formkit/FormkitExport.h>

#include <QMenu>

namespace NXGUI {

class FORMKIT_EXPORT NxMenu : public QMenu {
    Q_OBJECT
public:
    explicit NxMenu(QWidget* parent = nullptr);
    explicit NxMenu(const QString& title, QWidget* parent = nullptr);
    ~NxMenu() override;

protected:
    bool event(QEvent* event) override;
};

} // namespace NXGUI
