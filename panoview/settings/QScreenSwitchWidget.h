#pragma once

// The screen power panel of the shown wall: every block at once ("All", the
// table of blocks with a check box and a switch each) or single unit screens
// of one block (tiles in the block's grid), switched on and off; it also
// opens the weekly power schedule.
//
// The panel shows at once; each block's power is read off the GUI thread
// (PowerReads.h) while a busy sign turns, and a row's switch takes its
// block's answer as it comes (disabled until then). Blocks the decoder does
// not tell, by refusing or by its silence until the time-out, show off, and
// the panel says so.
//
// Switches leave off the GUI thread too (PowerSwitches.h), in the order the
// operator made them. While one waits the busy sign turns and nothing more
// can be switched; the panel waits a bounded time for each call, then says
// so, puts the switches back and reads those blocks' power again.

#include "PanelSupport.h"
#include "PowerReads.h"
#include "PowerSwitches.h"

#include <services/tvwall/TVWallRecords.h>

#include <QFrame>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScreenInfoWidget;
class QTableWidget;
class QTimer;
namespace Foundation {
class TaskPool;
}
namespace NXGUI {
class NxBusySpinner;
class NxSwitchButton;
} // namespace NXGUI
namespace Panolink {
class SDKTvWallSvr;
}

class QScreenSwitchWidget : public QFrame {
    Q_OBJECT
public:
    // Without a pool the power is read on the GUI thread.
    explicit QScreenSwitchWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QWidget* parent = nullptr,
                                 Foundation::TaskPool* pPool = nullptr);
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
    // True while power reads of the shown wall are still to come.
    bool IsReadingPower() const { return m_iPowerToCome > 0; }
    // True while a switch sent from the panel waits for the decoder.
    bool IsSwitching() const { return m_uSwitchRound != 0; }
    NXGUI::NxBusySpinner* BusySign() const { return m_pBusy; }
    QLabel* PowerState() const { return m_pPowerState; }
    static QString PowerUnknownText();
    static QString SwitchingText();
    static QString SwitchGivenUpText();
    static QString SwitchFailedText(const QStringList& blocks);

    // The longest the panel waits for the power of a wall's blocks (kit time):
    // twice the service's time-out of one read.
    static const int kPowerWaitMs = 10000;
    // The longest the panel waits for each call of a switch (kit time):
    // twice the service's time-out of one call.
    static const int kSwitchWaitMs = 10000;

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
    // Sends the calls as one round; flippedRow: the row whose switch the
    // operator flipped (put back should the call fail), or -1.
    void sendSwitches(std::vector<WallSettings::PowerCall> calls, int flippedRow);
    WallSettings::PowerCall SwitchCall(int block, int unit, bool open) const;
    void takeSwitchEnd(const WallSettings::PowerCallEnd& end);
    void takeReadAgain(const WallSettings::PowerCallEnd& end);
    void endSwitchRound();
    void switchWaitTimedOut();
    // The busy sign, the state line and what can be switched, as the reads
    // and switches under way have it.
    void refreshPowerLook();
    void updateHeaderCheckState();
    void takePower(const WallSettings::PowerAnswer& answer);
    // A block's switch shows what is known of it: the decoder's answer, or
    // off when it told nothing (`unknown` then says so).
    void settlePower(int block);
    void endPowerWait(bool unknown);
    void powerWaitTimedOut();
    void setPowerNote(const QString& note);
    void DeleteTiles();
    void DeleteSwitches();

    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    long m_lDeviceId = -1;
    int m_iTvWallId = -1;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    std::vector<int> m_vecCheckedRows;
    std::vector<NXGUI::NxSwitchButton*> m_vecSwitches;
    std::vector<QScreenInfoWidget*> m_vecTiles;
    Foundation::TaskPool* m_pPool;
    WallSettings::PowerReads* m_pReads;
    std::vector<bool> m_vecPowerSettled; // a row's switch took its answer, or a switch was sent
    int m_iPowerToCome = 0;
    QTimer* m_pPowerWait;
    WallSettings::PowerSwitches* m_pSwitches;
    unsigned m_uSwitchRound = 0; // the switch round waited for; 0: none
    std::vector<WallSettings::PowerCall> m_vecRoundCalls;
    int m_iFlippedRow = -1;         // of the round waited for
    QStringList m_lstFailedBlocks;  // of the round waited for
    unsigned m_uReadAgainRound = 0; // blocks read again after a switch was given up on
    std::vector<int> m_vecReadAgainBlocks;
    bool m_bReadAgainFailed = false;
    std::vector<unsigned> m_vecLastSwitchRound; // per block: the round of the last switch sent
    QTimer* m_pSwitchWait;
    QString m_strPowerNote; // what the state line says once nothing waits
    NXGUI::NxBusySpinner* m_pBusy;
    QLabel* m_pPowerState;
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
