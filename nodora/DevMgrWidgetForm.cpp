/*
 * Builds the widget tree of one device management page and fills in its texts. setupUi stacks
 * three bands in a vertical layout: category buttons, tools, and the content with table, card
 * area, counters and pager. The first two bands have fixed heights, so the content takes what is
 * left. Widgets get object names and are stored in the form's members, through which retranslateUi
 * then sets the texts. Qt's parent links own what is built here, so nothing is deleted by hand.
 */
#include "DevMgrWidgetForm.h"

#include "WPushButton.h"

#include <formkit/views/NxScrollBar.h>
#include <formkit/views/NxTableView.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Returns the same pointer with its own type, so creating, naming and storing fit in one
// expression. Style sheet ID selectors and findChild look objects up by this name, so renaming one
// can break them.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// Minimum and maximum share the height, which fixes it, while the width may move between its two
// limits. Equal limits, such as 115 and 115 for btnKvmDevice, fix the width as well.
QPushButton* SizedButton(QWidget* parent, const char* name, int minWidth, int maxWidth, int height)
{
    auto* button = Named(new QPushButton(parent), name);
    button->setMinimumSize(minWidth, height);
    button->setMaximumSize(maxWidth, height);
    return button;
}

} // namespace

// Call it once per page: building gridLayout on the page installs it, and a widget takes only one
// layout. The members hold nothing usable before this call.
void CDevMgrWidget::setupUi(QWidget* page)
{
    page->setObjectName("CDevMgrWidget");
    page->resize(1247, 676);
    gridLayout = Named(new QGridLayout(page), "gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; gridLayout takes it over in the addLayout call near the end.
    verticalLayout = Named(new QVBoxLayout(), "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    wgtBtns = Named(new QWidget(page), "wgtBtns");
    wgtBtns->setFixedHeight(46);
    horizontalLayout_2 = Named(new QHBoxLayout(wgtBtns), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(2);
    // The top margin of 10 and the button height of 36 add up to the band's 46, so changing one
    // means changing the others.
    horizontalLayout_2->setContentsMargins(3, 10, 0, 0);
    btnAllDevice = SizedButton(wgtBtns, "btnAllDevice", 115, 120000, 36);
    btnEncodeDevice = SizedButton(wgtBtns, "btnEncodeDevice", 115, 120, 36);
    btnWallDevice = SizedButton(wgtBtns, "btnWallDevice", 115, 120, 36);
    btnIntellDevice = SizedButton(wgtBtns, "btnIntellDevice", 115, 120, 36);
    btnKvmDevice = SizedButton(wgtBtns, "btnKvmDevice", 115, 115, 36);
    btnPlatDevice = SizedButton(wgtBtns, "btnPlatDevice", 115, 115, 36);
    for (QPushButton* button :
         {btnAllDevice, btnEncodeDevice, btnWallDevice, btnIntellDevice, btnKvmDevice, btnPlatDevice})
        horizontalLayout_2->addWidget(button);
    // The expanding spacer takes the spare width and keeps the buttons together at the left.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(wgtBtns);

    wgtTool = Named(new QWidget(page), "wgtTool");
    wgtTool->setFixedHeight(40);
    horizontalLayout = Named(new QHBoxLayout(wgtTool), "horizontalLayout");
    horizontalLayout->setSpacing(15);
    horizontalLayout->setContentsMargins(15, 0, 15, 0);
    // Creates a tool button and adds it to the row at once, so the order of the calls below is the
    // order on screen.
    auto toolButton = [this](const char* name) {
        auto* button = Named(new WPushButton(wgtTool), name);
        button->setFixedSize(70, 26);
        horizontalLayout->addWidget(button);
        return button;
    };
    btnSearch = toolButton("btnSearch");
    btnAdd = toolButton("btnAdd");
    btnImportDev = toolButton("btnImportDev");
    btnExportDev = toolButton("btnExportDev");
    btnDel = toolButton("btnDel");
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    widget_2 = Named(new QWidget(wgtTool), "widget_2");
    widget_2->setMinimumHeight(22);
    horizontalLayout_3 = Named(new QHBoxLayout(widget_2), "horizontalLayout_3");
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 1);
    // As built here the two buttons are separate toggles: neither sets autoExclusive, so checking
    // one leaves the other as it is. The form starts with btnList on and btnChart off.
    btnList = Named(new QPushButton(widget_2), "btnList");
    btnList->setFixedSize(25, 19);
    btnList->setCheckable(true);
    btnList->setChecked(true);
    btnChart = Named(new QPushButton(widget_2), "btnChart");
    btnChart->setFixedSize(24, 19);
    btnChart->setCheckable(true);
    horizontalLayout_3->addWidget(btnList);
    horizontalLayout_3->addWidget(btnChart);
    horizontalLayout->addWidget(widget_2);
    verticalLayout->addWidget(wgtTool);

    // At the initial page height of 676 the bands above use 46 + 40, which leaves 590 for this
    // one.
    wgtContent = Named(new QWidget(page), "wgtContent");
    wgtContent->setMinimumHeight(50);
    gridLayout_2 = Named(new QGridLayout(wgtContent), "gridLayout_2");
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(15, 9, 15, 0);
    // The table sits in row 0, the scroll area in row 1 and the counters in row 2. A row whose
    // widget is hidden takes no height, so either of the first two can have the whole space.
    tableWgt = Named(new QWidget(wgtContent), "tableWgt");
    gridLayout_3 = Named(new QGridLayout(tableWgt), "gridLayout_3");
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    tableView = Named(new NXGUI::NxTableView(tableWgt), "tableView");
    gridLayout_3->addWidget(tableView, 0, 0);
    gridLayout_2->addWidget(tableWgt, 0, 0);
    scrollArea = Named(new QScrollArea(wgtContent), "scrollArea");
    // The scroll area takes ownership of the new bar and deletes the one it replaces.
    scrollArea->setVerticalScrollBar(new NXGUI::NxScrollBar(Qt::Vertical, scrollArea));
    scrollArea->setWidgetResizable(true);
    wgtChart = Named(new QWidget(), "wgtChart");
    // Only a starting size: with widgetResizable on, the scroll area resizes this widget itself.
    // setWidget also makes it a child, which is why it is created without a parent.
    wgtChart->setGeometry(0, 0, 1213, 258);
    scrollArea->setWidget(wgtChart);
    gridLayout_2->addWidget(scrollArea, 1, 0);

    wgtShow = Named(new QWidget(wgtContent), "wgtShow");
    wgtShow->setFixedHeight(50);
    gridLayout_4 = Named(new QGridLayout(wgtShow), "gridLayout_4");
    gridLayout_4->setSpacing(6);
    auto label = [this](const char* name, int column) {
        auto* l = Named(new QLabel(wgtShow), name);
        gridLayout_4->addWidget(l, 0, column);
        return l;
    };
    lblAllDev = label("lblAllDev", 0);
    lblAllDevNum = label("lblAllDevNum", 1);
    lblAllDevNum->setFixedSize(40, 20);
    lblOnlineDev = label("lblOnlineDev", 2);
    lblOnlineDevNum = label("lblOnlineDevNum", 3);
    lblOnlineDevNum->setFixedSize(40, 20);
    label_4 = label("label_4", 4);
    lblOfflineDevNum = label("lblOfflineDevNum", 5);
    lblOfflineDevNum->setMinimumSize(40, 20);
    // Column 6 stretches and so parts the counters in columns 0 to 5 from the pager in 7 to 15.
    gridLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 6);
    // Addresses of the members, so that the loop can assign them: i = 0 fills btn_1 in column 7, i
    // = 4 fills btn_5 in column 11, and cmbPage follows in 12.
    QPushButton** pager[] = {&btn_1, &btn_2, &btn_3, &btn_4, &btn_5};
    for (int i = 0; i < 5; ++i) {
        *pager[i] = Named(new QPushButton(wgtShow), QString("btn_%1").arg(i + 1).toLatin1().constData());
        (*pager[i])->setFixedSize(20, 24);
        gridLayout_4->addWidget(*pager[i], 0, 7 + i);
    }
    cmbPage = Named(new QComboBox(wgtShow), "cmbPage");
    gridLayout_4->addWidget(cmbPage, 0, 12);
    label_jump = label("label_jump", 13);
    letPage = Named(new QLineEdit(wgtShow), "letPage");
    letPage->setMaximumWidth(50);
    gridLayout_4->addWidget(letPage, 0, 14);
    label_page = label("label_page", 15);
    gridLayout_2->addWidget(wgtShow, 2, 0);
    verticalLayout->addWidget(wgtContent);

    gridLayout->addLayout(verticalLayout, 0, 0);
    // Must come after all widgets are built, because it uses the member pointers without a null
    // check.
    retranslateUi(page);
}

// Can be run again after a language change. It leaves the three number labels alone, so the counts
// they show stay.
void CDevMgrWidget::retranslateUi(QWidget* page)
{
    // The form's texts belong to the page class's context, as a form compiler writes them.
    page->setWindowTitle(QCoreApplication::translate("CDevMgrWidget", "CDevMgrWidget"));
    btnAllDevice->setText(QCoreApplication::translate("CDevMgrWidget", "All Device"));
    btnEncodeDevice->setText(QCoreApplication::translate("CDevMgrWidget", "Encode Device"));
    btnWallDevice->setText(QCoreApplication::translate("CDevMgrWidget", "Wall Device"));
    btnIntellDevice->setText(QCoreApplication::translate("CDevMgrWidget", "Intell Device"));
    btnKvmDevice->setText(QCoreApplication::translate("CDevMgrWidget", "KVM Device"));
    btnPlatDevice->setText(QCoreApplication::translate("CDevMgrWidget", "Plat"));
    btnSearch->setText(QCoreApplication::translate("CDevMgrWidget", "Search"));
    btnAdd->setText(QCoreApplication::translate("CDevMgrWidget", "Add"));
    btnImportDev->setText(QCoreApplication::translate("CDevMgrWidget", "Import"));
    btnExportDev->setText(QCoreApplication::translate("CDevMgrWidget", "Export"));
    btnDel->setText(QCoreApplication::translate("CDevMgrWidget", "Delete"));
    lblAllDev->setText(QCoreApplication::translate("CDevMgrWidget", "All Devices:"));
    lblOnlineDev->setText(QCoreApplication::translate("CDevMgrWidget", "Online Device:"));
    label_4->setText(QCoreApplication::translate("CDevMgrWidget", "Offline Device:"));
    // Each call puts the pager buttons back to 1 to 5, whatever they showed before.
    QPushButton* pager[] = {btn_1, btn_2, btn_3, btn_4, btn_5};
    for (int i = 0; i < 5; ++i)
        pager[i]->setText(QString::number(i + 1));
    // translate reads its source text as UTF-8, so this file must stay in that encoding for these
    // two literals, which are also the keys for the translation lookup.
    label_jump->setText(QCoreApplication::translate("CDevMgrWidget", "跳至"));
    label_page->setText(QCoreApplication::translate("CDevMgrWidget", "页"));
}

} // namespace Ui
