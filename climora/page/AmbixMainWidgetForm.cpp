/*
 * Builds the widget tree of the main page: a menu row above a stack that holds a blank page and an
 * operator page. setupUi creates widgets and layouts from the outside in, keeps them in members,
 * and calls retranslateUi once the widgets that carry text exist. retranslateUi sets the texts and
 * then has PlaceInvitation lay out the blank page's invitation by hand, as its size depends on the
 * translated text.
 */
#include "AmbixMainWidgetForm.h"

#include "FormParts.h"
#include "PlanStrip.h"

#include "QAmbixMainWidget.h"
#include "QAmbixOperator.h"
#include "WPushButton.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>

namespace Ui {

namespace {

// The blank page's invitation: its picture over its text, both centred in a
// box as wide as the text needs (at least 170 pixels).
void PlaceInvitation(QWidget* box, QLabel* label, QLabel* picture)
{
    // A text 200 pixels wide gives a box of 208 with the picture at (208 - 160) / 2 = 24; a short
    // text gives 170 and the picture at 5.
    const int width = qMax(170, QFontMetrics(label->font()).horizontalAdvance(label->text()) + 8);
    // The box has no layout of its own, so the grid around it learns the needed size only from
    // this minimum.
    box->setMinimumSize(width, 200);
    label->setGeometry(0, 180, width, 21);
    picture->setGeometry((width - 160) / 2, 0, 160, 180);
}

} // namespace

// Expects a page without a layout, since the grid made here installs itself on it. Call it once
// per page, before using the members.
void QAmbixMainWidget::setupUi(QWidget* page)
{
    page->setObjectName("QAmbixMainWidget");
    page->resize(1062, 599);
    gridLayout_2 = Named(new QGridLayout(page), "gridLayout_2");
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);

    menuWgt = Named(new QWidget(page), "menuWgt");
    menuWgt->setMinimumHeight(26);
    menuWgt->setMaximumHeight(42);
    horizontalLayout_3 = Named(new QHBoxLayout(menuWgt), "horizontalLayout_3");
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(9, 9, 9, 9);
    btnNewPlan = Named(new WPushButton(menuWgt), "btnNewPlan");
    // The fixed size holds whatever text retranslateUi sets, so a longer translation does not
    // widen the button.
    btnNewPlan->setFixedSize(82, 26);
    horizontalLayout_3->addWidget(btnNewPlan);
    widget = Named(new QWidget(menuWgt), "widget");
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    widget->setMinimumHeight(26);
    horizontalLayout = Named(new QHBoxLayout(widget), "horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    planStrip = Named(new PlanStrip(widget), "planStrip");
    planWgt = Named(new QWidget(planStrip), "planWgt");
    // Keeps the button row from shrinking to nothing while hLayout is empty, as it is here.
    planWgt->setMinimumSize(30, 26);
    hLayout = Named(new QHBoxLayout(planWgt), "hLayout");
    hLayout->setSpacing(0);
    hLayout->setContentsMargins(0, 0, 0, 0);
    planStrip->setButtons(planWgt);
    horizontalLayout->addWidget(planStrip);
    // Takes up spare width to the right of the strip.
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3->addWidget(widget);
    widget_2 = Named(new QWidget(menuWgt), "widget_2");
    widget_2->setMinimumHeight(26);
    horizontalLayout_2 = Named(new QHBoxLayout(widget_2), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    btnImport = Named(new WPushButton(widget_2), "btnImport");
    btnImport->setFixedSize(70, 26);
    btnManager = Named(new WPushButton(widget_2), "btnManager");
    btnManager->setFixedSize(70, 26);
    horizontalLayout_2->addWidget(btnImport);
    horizontalLayout_2->addWidget(btnManager);
    horizontalLayout_3->addWidget(widget_2);
    gridLayout_2->addWidget(menuWgt, 0, 0);

    wgtMain = Named(new QWidget(page), "wgtMain");
    gridLayout_6 = Named(new QGridLayout(wgtMain), "gridLayout_6");
    gridLayout_6->setSpacing(6);
    gridLayout_6->setContentsMargins(11, 11, 11, 11);
    stackedWgtAmbix = Named(new QStackedWidget(wgtMain), "stackedWgtAmbix");

    // Made without a parent; addWidget below hands the page to the stack, which then owns it.
    pageBlank = Named(new QWidget(), "pageBlank");
    gridLayout = Named(new QGridLayout(pageBlank), "gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    wgtBlank = Named(new QWidget(pageBlank), "wgtBlank");
    wgtBlank->setMinimumSize(301, 241);
    gridLayout_3 = Named(new QGridLayout(wgtBlank), "gridLayout_3");
    gridLayout_3->setSpacing(6);
    gridLayout_3->setContentsMargins(11, 11, 11, 11);
    // Four expanding spacers around the middle cell share the spare room and keep the invitation
    // centred.
    gridLayout_3->addItem(new QSpacerItem(20, 58, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout_3->addItem(new QSpacerItem(20, 58, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    gridLayout_3->addItem(new QSpacerItem(122, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    gridLayout_3->addItem(new QSpacerItem(122, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    wgtImport = Named(new QWidget(wgtBlank), "wgtImport");
    wgtImport->setLayoutDirection(Qt::LeftToRight);
    // The label and the picture go into no layout; PlaceInvitation sets their geometry.
    label = Named(new QLabel(wgtImport), "label");
    label->setAlignment(Qt::AlignCenter);
    labelPic = Named(new QLabel(wgtImport), "labelPic");
    labelPic->setAlignment(Qt::AlignCenter);
    gridLayout_3->addWidget(wgtImport, 1, 1);
    gridLayout->addWidget(wgtBlank, 0, 0);
    stackedWgtAmbix->addWidget(pageBlank);

    pageOperator = Named(new QWidget(), "pageOperator");
    gridLayout_4 = Named(new QGridLayout(pageOperator), "gridLayout_4");
    gridLayout_4->setSpacing(0);
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    scrollArea = Named(new QScrollArea(pageOperator), "scrollArea");
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A style without a selector also reaches the area's children, so borders inside the operator
    // widget are affected too.
    scrollArea->setStyleSheet("border:none;\n");
    // The area resizes its widget to the view, so the 100 by 30 geometry below is only a start.
    scrollArea->setWidgetResizable(true);
    UseKitScrollBars(scrollArea);
    wgtOperator = new QAmbixOperator();
    wgtOperator->setGeometry(0, 0, 100, 30);
    // The scroll area takes ownership of the operator widget, which was created without a parent.
    scrollArea->setWidget(wgtOperator);
    gridLayout_4->addWidget(scrollArea, 0, 0);
    stackedWgtAmbix->addWidget(pageOperator);

    gridLayout_6->addWidget(stackedWgtAmbix, 0, 0);
    gridLayout_2->addWidget(wgtMain, 1, 0);
    // Must come after the buttons, label and labelPic are created, because it uses them all.
    retranslateUi(page);
    // Index 0 is the blank page and 1 the operator page, by the order of the addWidget calls.
    stackedWgtAmbix->setCurrentIndex(0);
}

void QAmbixMainWidget::retranslateUi(QWidget* page)
{
    // The leading :: picks the global class and its translation context; inside this one the plain
    // name would mean Ui::QAmbixMainWidget.
    page->setWindowTitle(::QAmbixMainWidget::tr("QAmbixMainWidget"));
    btnNewPlan->setText(::QAmbixMainWidget::tr("新建预案"));
    btnImport->setText(::QAmbixMainWidget::tr("导入"));
    btnManager->setText(::QAmbixMainWidget::tr("管理"));
    label->setText(::QAmbixMainWidget::tr("页面为空，请点击导入配置页面"));
    // Has to follow the label's setText, as it measures that text. Running it here fits the box
    // again whenever the texts are set anew.
    PlaceInvitation(wgtImport, label, labelPic);
}

} // namespace Ui
