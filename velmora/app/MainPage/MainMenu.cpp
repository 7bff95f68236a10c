#include "MainMenu.h"

MainMenu::MainMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName("MainMenu");
    QAction* exit = addAction(tr("Exit"));
    exit->setObjectName("ExitAction");
    connect(exit, &QAction::triggered, this, &MainMenu::sgExit);
}
