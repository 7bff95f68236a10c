#pragma once

// The window list of the TV-wall page: a pop-up panel listing the windows of
// one screen block of the shown wall, with a screen chooser, one row per
// window (number, source, lock and close buttons) and header buttons that
// lock, unlock or close the checked windows. It sends nothing itself: its
// signals reach the page, which makes the requests; hovering a row asks the
// page to select that window on the canvas. Rows change at once.

#include "TableRowColors.h"

#include <services/tvwall/TVWallRecords.h>

#include <QColor>
#include <QFrame>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}
namespace Panolink {
class ITVWall;
}

class QWndMgrWidget : public QFrame {
    Q_OBJECT
public:
    explicit QWndMgrWidget(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent = nullptr);

    // Refills the panel for a wall and shows its first screen block; lock
    // buttons are left out when the device has no window lock.
    void SetTvWallInfo(long devId, int tvWallId, bool lockUnsupported,
                       const std::vector<Panolink::TVWallScreen_t>& screens,
                       const std::vector<Panolink::TVWallScene_t>& scenes, Panolink::ITVWall* pTvWall);

    // The source caption of a row.
    QString GetSourceText(const Panolink::WindowSource_t& source);
    // A window's lock as the device holds it, after a lock request's answer
    // (its row's button was turned when the operator pressed it).
    void ShowWindowLock(long devId, const std::string& compositeId, int windowId, bool locked);

    QComboBox* ScreenChooser() const { return m_pComboBox; }
    QTableWidget* Table() const { return m_pTable; }
    QCheckBox* CheckAll() const { return m_pCheckAll; }
    QPushButton* HeaderButton(const QString& name) const;
    // The row's lock or close button ("btnLock"/"btnUnlock", "btnDel"); null when absent.
    QPushButton* RowButton(int row, const QString& name) const;
    const Panolink::TVWallScene_t& ShownScene() const { return m_currentScene; }
    int ShownScreen() const { return m_iCurrentScreen; }
    int HoverRow() const { return m_iHoverRow; }
    const Panoview::TableRowColors& RowColors() const { return m_colors; }

signals:
    void sngDelWindow(long lDevID, QString pszComsiteID, int iWindowID);
    void sngLockWindow(long lDevID, QString pszComsiteID, int iWindowID, bool bLock);
    void sngWindowSelect(long lDevID, QString pszComsiteID, int iWindowID);

public slots:
    void sltScreenChanged(int index);
    void sltBtnClicked();
    void on_wndTable_cellEntered(int row, int column);
    void sltCheckAllClicked();
    void sltTableWidget2CellClicked(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void ApplySkin();
    void AddRow(const Panolink::WindowInfo_t& window);
    void PaintRow(int row, const QColor& color);
    void Renumber();
    void ResetColumnWidths();
    int RowOfOperationWidget(const QWidget* widget) const;
    QString CompositeId() const;
    void RenameLockButton(QPushButton* button, const char* name);
    void RemoveRows(std::vector<int> rows);
    void SyncCheckAll();
    std::vector<int> CheckedRows() const;

    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr;
    long m_lDevId = 0;
    int m_iTvWallId = 0;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    std::vector<Panolink::TVWallScene_t> m_vecScenes;
    Panolink::TVWallScene_t m_currentScene;
    QCheckBox* m_pCheckAll = nullptr;
    int m_iHoverRow = -1;
    int m_iCurrentScreen = -1;
    Panoview::TableRowColors m_colors;
    bool m_bLockUnsupported = false;

    QLabel* m_pLabel = nullptr;
    QComboBox* m_pComboBox = nullptr;
    QPushButton* m_pLockBtn = nullptr;
    QPushButton* m_pUnlockBtn = nullptr;
    QPushButton* m_pCloseBtn = nullptr;
    QTableWidget* m_pTable = nullptr;
};
