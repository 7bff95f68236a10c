/*
 * Builds the widget tree of the TV-wall page and keeps pointers to it for the page's own code. One
 * setup call creates the widgets, nests them in a grid of three rows and three columns, sets the
 * texts, then wires slots by object name. The wall canvas lies outside the layouts, at fixed
 * coordinates. Objects hang below the page in Qt's parent tree, so they go when it goes.
 */
#include "QTvWallWidgetForm.h"

#include "canvas/QTvWallOperateWidget.h"
#include "map/QTvWallMapWidget.h"
#include "preview/QRealPlayWidget.h"
#include "selector/QTvWallNavWidget.h"

#include <formkit/inputs/FolderBar.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Ui {

// Call once per page, before any member is used: a second call would overwrite the pointers, and
// Qt refuses a second layout on the same widget.
void QTvWallWidget::setupUi(QWidget* page)
{
    // A name the caller has already given is kept.
    if (page->objectName().isEmpty())
        page->setObjectName("QTvWallWidget");
    // Start size only. Fixed parts take 64 + 150 of the height and 432 + 200 of the width, which
    // leaves the canvas area 581 high and the menu 496 wide.
    page->resize(1128, 795);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    widget = new QWidget(page);
    widget->setObjectName("widget");
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    widget->setFixedSize(432, 64);
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(2, 0, 5, 0);

    verticalLayout_5 = new QVBoxLayout();
    verticalLayout_5->setObjectName("verticalLayout_5");
    verticalLayout_5->setSpacing(0);
    // -1 leaves a margin unset, which counts as 0 in a nested layout like this one.
    verticalLayout_5->setContentsMargins(0, -1, 10, -1);
    tvWallListBtn_3 = new QPushButton(widget);
    tvWallListBtn_3->setObjectName("tvWallListBtn_3");
    tvWallListBtn_3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tvWallListBtn_3->setFixedSize(16, 29);
    verticalLayout_5->addWidget(tvWallListBtn_3);
    horizontalLayout->addLayout(verticalLayout_5);

    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    // Pushes the navigation down to the lower edge: of the strip's 64 pixels it takes 54, so this
    // spacer shrinks from 13 to 10.
    verticalSpacer = new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_2->addItem(verticalSpacer);
    wgtTvWall = new QTvWallNavWidget(widget);
    wgtTvWall->setObjectName("wgtTvWall");
    wgtTvWall->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    wgtTvWall->setFixedHeight(54);
    wgtTvWall->setStyleSheet(QString());
    verticalLayout_2->addWidget(wgtTvWall);
    horizontalLayout->addLayout(verticalLayout_2);

    // 1080 is only a hint, as Expanding may also shrink. Margins and buttons use 60 of the 432
    // pixels, so navigation and spacer share 372.
    horizontalSpacer = new QSpacerItem(1080, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(10, -1, 1, -1);
    tvWallListBtn = new QPushButton(widget);
    tvWallListBtn->setObjectName("tvWallListBtn");
    tvWallListBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tvWallListBtn->setFixedSize(16, 29);
    verticalLayout->addWidget(tvWallListBtn);
    horizontalLayout->addLayout(verticalLayout);
    gridLayout->addWidget(widget, 0, 0, 1, 1);

    wgtTvWallMenu = new QWidget(page);
    wgtTvWallMenu->setObjectName("wgtTvWallMenu");
    wgtTvWallMenu->setFixedHeight(64);
    wgtTvWallMenu->setStyleSheet(QString());
    gridLayout->addWidget(wgtTvWallMenu, 0, 1, 1, 1);

    widget_2 = new QWidget(page);
    widget_2->setObjectName("widget_2");
    widget_2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    widget_2->setFixedWidth(200);
    verticalLayout_3 = new QVBoxLayout(widget_2);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(16);
    verticalLayout_3->setContentsMargins(0, 16, 0, 0);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    // The row fills the column exactly: 5 + 95 + 95 + 5 = 200. A wider button or margin needs a
    // wider widget_2.
    horizontalLayout_2->setContentsMargins(5, -1, 5, -1);
    signSourceBtn = new QPushButton(widget_2);
    signSourceBtn->setObjectName("signSourceBtn");
    signSourceBtn->setFixedSize(95, 30);
    prePlanBtn = new QPushButton(widget_2);
    prePlanBtn->setObjectName("prePlanBtn");
    prePlanBtn->setFixedSize(95, 30);
    horizontalLayout_2->addWidget(signSourceBtn);
    horizontalLayout_2->addWidget(prePlanBtn);
    verticalLayout_3->addLayout(horizontalLayout_2);
    pStackedWidget = new QStackedWidget(widget_2);
    pStackedWidget->setObjectName("pStackedWidget");
    // Created without a parent; addWidget below hands both bars to the stack. The order of adding
    // sets the index: 0 for signFolderBar, which shows first, 1 for planFolderBar.
    signFolderBar = new FolderBar();
    signFolderBar->setObjectName("signFolderBar");
    planFolderBar = new FolderBar();
    planFolderBar->setObjectName("planFolderBar");
    pStackedWidget->addWidget(signFolderBar);
    pStackedWidget->addWidget(planFolderBar);
    verticalLayout_3->addWidget(pStackedWidget);
    gridLayout->addWidget(widget_2, 0, 2, 3, 1);

    pWidget = new QWidget(page);
    pWidget->setObjectName("pWidget");
    pWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pWidget->setMinimumSize(0, 0);
    pTvWallMapWidget = new QTvWallMapWidget(pWidget);
    pTvWallMapWidget->setObjectName("pTvWallMapWidget");
    pTvWallMapWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // pWidget has no layout, so this geometry stays until other code changes it, whatever the size
    // policy says.
    pTvWallMapWidget->setGeometry(10, 10, 911, 571);
    // A child of the map, so it moves and hides with it, and its coordinates count from the map's
    // corner: 20, 20 here is 30, 30 in pWidget.
    pTvWallOperateWidget = new QTvWallOperateWidget(pTvWallMapWidget);
    pTvWallOperateWidget->setObjectName("pTvWallOperateWidget");
    pTvWallOperateWidget->setGeometry(20, 20, 881, 531);
    gridLayout->addWidget(pWidget, 1, 0, 1, 2);

    wgtPreview = new QRealPlayWidget(page);
    wgtPreview->setObjectName("wgtPreview");
    wgtPreview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    wgtPreview->setFixedHeight(150);
    gridLayout->addWidget(wgtPreview, 2, 0, 1, 2);

    retranslateUi(page);
    // Comes last because it searches the page's existing children by object name to connect slots
    // named on_object_signal. Renaming an object can silently drop such a connection.
    QMetaObject::connectSlotsByName(page);
}

// Creates nothing, so it can run again after a language change, but it needs the buttons setupUi
// made.
void QTvWallWidget::retranslateUi(QWidget* page)
{
    page->setWindowTitle(tr("QTvWallWidget"));
    tvWallListBtn_3->setText(QString());
    tvWallListBtn->setText(QString());
    signSourceBtn->setText(QString());
    prePlanBtn->setText(QString());
}

} // namespace Ui
