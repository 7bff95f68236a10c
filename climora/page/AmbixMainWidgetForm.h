#pragma once

// The room-equipment page's form: the menu row (new plan, the plan buttons
// in their strip, import, manage) over a stack of the blank page and the control panel.

class PlanStrip;
class QAmbixOperator;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QWidget;
class WPushButton;

namespace Ui {

struct QAmbixMainWidget {
    QGridLayout* gridLayout_2;
    QWidget* menuWgt;
    QHBoxLayout* horizontalLayout_3;
    WPushButton* btnNewPlan;
    QWidget* widget;
    QHBoxLayout* horizontalLayout;
    PlanStrip* planStrip; // shows planWgt, scrolled where the row is short
    QWidget* planWgt;
    QHBoxLayout* hLayout;
    QWidget* widget_2;
    QHBoxLayout* horizontalLayout_2;
    WPushButton* btnImport;
    WPushButton* btnManager;
    QWidget* wgtMain;
    QGridLayout* gridLayout_6;
    QStackedWidget* stackedWgtAmbix;
    QWidget* pageBlank;
    QGridLayout* gridLayout;
    QWidget* wgtBlank;
    QGridLayout* gridLayout_3;
    QWidget* wgtImport;
    QLabel* label;
    QLabel* labelPic;
    QWidget* pageOperator;
    QGridLayout* gridLayout_4;
    QScrollArea* scrollArea;
    QAmbixOperator* wgtOperator;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

} // namespace Ui
