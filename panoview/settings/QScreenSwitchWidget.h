#pragma once

// The screen power panel of the shown wall: every block at once ("All", the
// table of blocks with a check box and a switch each) or single unit screens
// of one block (tiles in the block's grid), switched on and off by
// synchronous service calls; it also opens the weekly power schedule.

#include "PanelSupport.h"

#include <services/tvwall/TVWallRecords.h>

#include <QFrame>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScreenInfoWidget;
class QTableWidget;
namespace NXGUI {
class NxSwitchButton;
}
namespace Panolink {
class SDKTvWallSvr;
}

class QScreenSwitchWidget : public QFrame {
    Q_OBJECT
public:
    explicit QScreenSwitchWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QWidget* parent = nullptr);
    ~QScreenSwitchWidget() override;

    void init(long deviceId, std::vector<Panolink::TVWallScreen_t> screens, int tvWallId, int deviceClass);
    void reloadScreens();

    QComboBox* WallCombo() const { return m_pCbWalls; }
    QTableWidget* Table() const { return m_pTable; }
    QCheckBox* HeaderCheckBox() const { return m_pHeaderCheck; }
    QCheckBox* AllTilesBox() const { return m_pCbxAll; }
    QPushButton* OnButton() const { return m_pBtnOn; }
    QPushButton* OffButton() const { return m_pBtnOff; }
    QPushButton* TimerButton() const { return m_pBtnTime; }
    const std::vector<QScreenInfoWidget*>& Tiles() const { return m_vecTiles; }
    NXGUI::NxSwitchButton* RowSwitch(int row) const;
    const std::vector<int>& CheckedRows() const { return m_vecCheckedRows; }

public slots:
    void slotOpenScreen();
    void slotCloseScreen();
    void slotCurrentIndex(int index);
    void slotCheckAll();
    void slotOpenScreenTimer();
    void slotToggled(bool checked);
    void slotCellClicked(int row, int column);
    void sltCheckAllClicked();
    void on_tableWidget_cellEntered(int row, int column);

private:
    void addScreenRow(int index, const Panolink::TVWallScreen_t& screen);
    void switchScreen(bool open);
    // One power call; false when the decoder refused (or no service).
    bool PowerCall(int block, int unit, bool open);
    void updateHeaderCheckState();
    void DeleteTiles();
    void DeleteSwitches();

    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    long m_lDeviceId = -1;
    int m_iTvWallId = -1;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    std::vector<int> m_vecCheckedRows;
    std::vector<NXGUI::NxSwitchButton*> m_vecSwitches;
    std::vector<QScreenInfoWidget*> m_vecTiles;
    Panoview::TableRowColors m_colours;
    WallSettings::TableRowHover* m_pHover = nullptr;

    QLabel* m_pLabelWall;
    QComboBox* m_pCbWalls;
    QCheckBox* m_pCbxAll;
    QPushButton* m_pBtnOn;
    QPushButton* m_pBtnOff;
    QPushButton* m_pBtnTime;
    QTableWidget* m_pTable;
    QCheckBox* m_pHeaderCheck;
};
