#pragma once

// The TV-wall page's form, built in code: the wall selector with its page
// buttons, the tool-bar area, the right-hand panel with the source and plan
// folder bars, the wall area holding the wall map and the canvas, and the
// preview strip.

#include <QCoreApplication>

class FolderBar;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QRealPlayWidget;
class QSpacerItem;
class QStackedWidget;
class QTvWallMapWidget;
class QTvWallNavWidget;
class QTvWallOperateWidget;
class QVBoxLayout;
class QWidget;

namespace Ui {

class QTvWallWidget {
    Q_DECLARE_TR_FUNCTIONS(QTvWallWidget)
public:
    QGridLayout* gridLayout = nullptr;
    QWidget* widget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QPushButton* tvWallListBtn_3 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QTvWallNavWidget* wgtTvWall = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QPushButton* tvWallListBtn = nullptr;
    QWidget* wgtTvWallMenu = nullptr;
    QWidget* widget_2 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* signSourceBtn = nullptr;
    QPushButton* prePlanBtn = nullptr;
    QStackedWidget* pStackedWidget = nullptr;
    FolderBar* signFolderBar = nullptr;
    FolderBar* planFolderBar = nullptr;
    QWidget* pWidget = nullptr;
    QTvWallMapWidget* pTvWallMapWidget = nullptr;
    QTvWallOperateWidget* pTvWallOperateWidget = nullptr;
    QRealPlayWidget* wgtPreview = nullptr;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

} // namespace Ui
