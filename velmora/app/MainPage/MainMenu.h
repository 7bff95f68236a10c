#pragma once
// User menu of the main window (plain stand-in): log-out only.
#include <QMenu>

class MainMenu : public QMenu {
    Q_OBJECT
public:
    explicit MainMenu(QWidget* parent = nullptr);

signals:
    void sgExit();
};
