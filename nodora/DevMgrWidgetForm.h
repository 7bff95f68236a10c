/*
 * Declares the set of pointers through which a page reaches its widgets and layouts. setupUi fills
 * them, and retranslateUi and the page's code go through them afterwards.
 */
#pragma once

// The page's form: the category band, the tool band, the list/card switch,
// the content (table, card area, counters) and the hidden pager.

class QComboBox;
// Forward declarations are enough for pointer members; code that calls through one has to include
// that widget's own header.
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class WPushButton;
namespace NXGUI {
class NxTableView;
}

namespace Ui {

struct CDevMgrWidget {
    // The pointers have no initial values, so none may be read before setupUi has run. They do not
    // own anything: the objects go with their Qt parents, after which the pointers dangle.
    QGridLayout* gridLayout;
    QVBoxLayout* verticalLayout;
    QWidget* wgtBtns;
    QHBoxLayout* horizontalLayout_2;
    QPushButton* btnAllDevice;
    QPushButton* btnEncodeDevice;
    QPushButton* btnWallDevice;
    QPushButton* btnIntellDevice;
    QPushButton* btnKvmDevice;
    QPushButton* btnPlatDevice;
    QWidget* wgtTool;
    QHBoxLayout* horizontalLayout;
    WPushButton* btnSearch;
    WPushButton* btnAdd;
    WPushButton* btnImportDev;
    WPushButton* btnExportDev;
    WPushButton* btnDel;
    QWidget* widget_2;
    QHBoxLayout* horizontalLayout_3;
    QPushButton* btnList;
    QPushButton* btnChart;
    QWidget* wgtContent;
    QGridLayout* gridLayout_2;
    QWidget* tableWgt;
    QGridLayout* gridLayout_3;
    NXGUI::NxTableView* tableView;
    QScrollArea* scrollArea;
    QWidget* wgtChart;
    QWidget* wgtShow;
    QGridLayout* gridLayout_4;
    QLabel* lblAllDev;
    QLabel* lblAllDevNum;
    QLabel* lblOnlineDev;
    QLabel* lblOnlineDevNum;
    QLabel* label_4;
    QLabel* lblOfflineDevNum;
    QPushButton* btn_1;
    QPushButton* btn_2;
    QPushButton* btn_3;
    QPushButton* btn_4;
    QPushButton* btn_5;
    QComboBox* cmbPage;
    QLabel* label_jump;
    QLineEdit* letPage;
    QLabel* label_page;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

} // namespace Ui
