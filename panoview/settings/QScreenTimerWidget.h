#pragma once

// The weekly power schedule of the blocks of one wall: per block and day six
// time ranges, each switched on or off with a begin and an end time. Every
// block's schedule is read when the dialog opens (and a block's again when it
// is chosen); OK checks the day on display and writes the schedules back.
//
// The dialog shows at once: the reads and the writes run off the GUI thread
// (ScheduleCalls.h) while a busy sign turns and OK waits; blocks are listed
// as their schedules come. Answers that come after the dialog closed are
// dropped.

#include "ScheduleCalls.h"

#include <services/tvwall/TVWallRecords.h>

#include <formkit/dialogs/NxCustomDialog.h>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QMultiEdit;
namespace Foundation {
class TaskPool;
}
namespace NXGUI {
class NxBusySpinner;
}
namespace Panolink {
class SDKTvWallSvr;
}

// "07" for 7, "12" for 12.
QString twoDigits(int value);

class QScreenTimerWidget : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    static constexpr int kRanges = 6;
    static constexpr int kDays = 7;

    // Without a pool the decoder is called on the GUI thread.
    QScreenTimerWidget(long deviceId, Panolink::SDKTvWallSvr* pTvWallSvr, std::vector<Panolink::TVWallScreen_t> screens,
                       int tvWallId, QWidget* parent = nullptr, Foundation::TaskPool* pPool = nullptr);

    void done(int result) override;

    QComboBox* WallCombo() const { return m_pCbxWalls; }
    QComboBox* WeekCombo() const { return m_pCbxWeeks; }
    QCheckBox* RangeBox(int range) const { return m_rangeBoxes[range]; }
    QMultiEdit* BeginEdit(int range) const { return m_beginEdits[range]; }
    QMultiEdit* EndEdit(int range) const { return m_endEdits[range]; }
    // The schedule held for a block (as read and edited).
    const Panolink::ScreenPowerSchedule_t& Schedule(int block) const { return m_schedules[block]; }
    // True while a read or a write is still to answer.
    bool IsWaiting() const { return m_waiting != Waiting::Nothing; }

protected slots:
    void slotCurrentWallIndexChanged(int index);
    void slotCurrentWeekIndexChanged(int index);
    void OnBtnOkClicked();
    void OnBtnCancelClicked();

private:
    void BuildForm();
    void loadSchedules();
    void showCurrentDay();
    void updateStartTime(const QString& text, int range);
    void updateEndTime(const QString& text, int range);
    // The current block's day in the record; null without a block and a day.
    int* CurrentRange(int range);
    void ReadBlock(int block);
    void takeAnswer(const WallSettings::ScheduleAnswer& answer);
    void takeRead(const WallSettings::ScheduleAnswer& answer);
    void takeWrite(const WallSettings::ScheduleAnswer& answer);
    void listBlock(int block);
    void wait(bool on);
    void Tell(const QString& text);

    long m_lDeviceId;
    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    int m_iTvWallId;
    Foundation::TaskPool* m_pPool;
    WallSettings::ScheduleCalls* m_pCalls = nullptr;
    enum class Waiting {
        Nothing,
        Opening,
        Block,
        Write
    } m_waiting = Waiting::Nothing;
    bool m_bWriteFailed = false;
    std::vector<Panolink::ScreenPowerSchedule_t> m_schedules;
    // Blocks whose schedule came from the decoder: only those are written back,
    // so a block never read keeps the schedule it has.
    std::vector<bool> m_read;
    bool m_bNotSupported = false;

    QWidget* m_pForm = nullptr;
    NXGUI::NxBusySpinner* m_pBusy = nullptr;
    QComboBox* m_pCbxWalls = nullptr;
    QComboBox* m_pCbxWeeks = nullptr;
    std::array<QCheckBox*, kRanges> m_rangeBoxes{};
    std::array<QMultiEdit*, kRanges> m_beginEdits{};
    std::array<QMultiEdit*, kRanges> m_endEdits{};
};
