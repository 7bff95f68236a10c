#pragma once
// The system settings dialog of the title bar: the operator-log search ("Log") and
// the configuration backup and restore ("Backup").
#include <formkit/dialogs/NxCustomDialog.h>

#include <chronica/QOperatorDB.h>

#include <QColor>
#include <QModelIndex>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace NXGUI {
class NxDateTimeCalendar;
class NxTableView;
class WPushButton;
} // namespace NXGUI

class QSystemConfig : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    explicit QSystemConfig(QWidget* parent = nullptr);

    // The rows of the last search.
    const std::vector<tagOperatorLog>& logs() const { return m_vecLogs; }

public slots:
    void sltShowClick(QModelIndex index);
    void sltSearchLog();
    void sltPageLog();
    void sltIncrease();
    void sltDecrease();
    void sltJump();
    void sltImport();
    void sltExport();
    void on_letPage_textChanged();

private:
    void buildForm();
    void buildLogPage(QWidget* page);
    void buildBackupPage(QWidget* page);
    void showPage(int startRow);
    void setButtonTexts(int firstPage);
    void setButtonVisibility(long long remaining);
    void fitButtonWidths();
    void checkButton(QPushButton* button);
    int rowCount() const { return int(m_vecLogs.size()); }
    // The number on the first page button.
    int firstPage() const;
    QString userDir() const;

    QListView* m_pListView = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    NXGUI::NxDateTimeCalendar* m_pCalendar = nullptr;
    QComboBox* m_pLogType = nullptr;
    QPushButton* m_pSearch = nullptr;
    NXGUI::NxTableView* m_pTable = nullptr;
    QLabel* m_pLabelNum = nullptr;
    QPushButton* m_pLeft = nullptr;
    QPushButton* m_pRight = nullptr;
    QLineEdit* m_pPageEdit = nullptr;
    QPushButton* m_pGo = nullptr;
    NXGUI::WPushButton* m_pImport = nullptr;
    NXGUI::WPushButton* m_pExport = nullptr;

    QStandardItemModel* m_pLogModel = nullptr;
    int m_nStartRow = 0; // first row of the five pages the buttons show
    std::vector<tagOperatorLog> m_vecLogs;
    std::vector<QPushButton*> m_vecPageBtns;
    QColor m_colorOdd;
    QColor m_colorEven;
};
