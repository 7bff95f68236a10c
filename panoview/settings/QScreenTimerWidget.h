#pragma once

// The weekly power schedule of the blocks of one wall: per block and day six
// time ranges, each switched on or off with a begin and an end time. Every
// block's schedule is read when the dialog opens (and a block's again when it
// is chosen); OK checks the day on display and writes the schedules back.
// Both calls are synchronous service calls.

#include <services/tvwall/TVWallRecords.h>

#include <formkit/dialogs/NxCustomDialog.h>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QMultiEdit;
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

    QScreenTimerWidget(long deviceId, Panolink::SDKTvWallSvr* pTvWallSvr, std::vector<Panolink::TVWallScreen_t> screens,
                       int tvWallId, QWidget* parent = nullptr);

    QComboBox* WallCombo() const { return m_pCbxWalls; }
    QComboBox* WeekCombo() const { return m_pCbxWeeks; }
    QCheckBox* RangeBox(int range) const { return m_rangeBoxes[range]; }
    QMultiEdit* BeginEdit(int range) const { return m_beginEdits[range]; }
    QMultiEdit* EndEdit(int range) const { return m_endEdits[range]; }
    // The schedule held for a block (as read and edited).
    const Panolink::ScreenPowerSchedule_t& Schedule(int block) const { return m_schedules[block]; }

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
    bool ReadBlock(int block);
    void Tell(const QString& text);

    long m_lDeviceId;
    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    int m_iTvWallId;
    std::vector<Panolink::ScreenPowerSchedule_t> m_schedules;
    // Blocks whose schedule came from the decoder: only those are written back,
    // so a block never read keeps the schedule it has.
    std::vector<bool> m_read;
    bool m_bNotSupported = false;

    QComboBox* m_pCbxWalls = nullptr;
    QComboBox* m_pCbxWeeks = nullptr;
    std::array<QCheckBox*, kRanges> m_rangeBoxes{};
    std::array<QMultiEdit*, kRanges> m_beginEdits{};
    std::array<QMultiEdit*, kRanges> m_endEdits{};
};
