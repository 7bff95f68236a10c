#include "QScreenTimerWidget.h"

#include "PanelSupport.h"
#include "QMultiEdit.h"
#include "page/QTvWallWidget.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <formkit/inputs/NxCheckBox.h>
#include <formkit/menus/NxComboBox.h>
#include <foundation/Log.h>
#include <services/tvwall/ITVWall.h>

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

// Field positions of a range record: enable, begin h m s, end h m s.
enum Field {
    kEnable,
    kBeginHour,
    kBeginMinute,
    kBeginSecond,
    kEndHour,
    kEndMinute,
    kEndSecond
};

// The form sits below the dialog's title bar, which the geometry counts in.
constexpr int kTitle = 45;

struct RowNames {
    const char* container;
    const char* box;
    const char* beginLabel;
    const char* beginFrame;
    const char* beginEdit;
    const char* dash;
    const char* endLabel;
    const char* endFrame;
    const char* endEdit;
    int y;
};

// The rows stand 55 pixels apart.
const RowNames kRowNames[QScreenTimerWidget::kRanges] = {
    {"widget_5", "cbxTime1", "label_4", "frame_22", "letSTime1", "label_11", "label_2", "frame_24", "letETime1", 114},
    {"widget_22", "cbxTime2", "label_13", "frame_4", "letSTime2", "label_5", "label_8", "frame_6", "letETime2", 169},
    {"widget_3", "cbxTime3", "label_14", "frame_7", "letSTime3", "label_6", "label_12", "frame_9", "letETime3", 224},
    {"widget_4", "cbxTime4", "label_16", "frame_10", "letSTime4", "label_7", "label_15", "frame_12", "letETime4", 279},
    {"widget_6", "cbxTime5", "label_18", "frame_16", "letSTime5", "label_9", "label_17", "frame_18", "letETime5", 334},
    {"widget_7", "cbxTime6", "label_20", "frame_19", "letSTime6", "label_10", "label_19", "frame_21", "letETime6", 389},
};

const char* const kDayNames[QScreenTimerWidget::kDays] = {
    QT_TRANSLATE_NOOP("QScreenTimerWidget", "Sunday"),   QT_TRANSLATE_NOOP("QScreenTimerWidget", "Monday"),
    QT_TRANSLATE_NOOP("QScreenTimerWidget", "Tuesday"),  QT_TRANSLATE_NOOP("QScreenTimerWidget", "Wednesday"),
    QT_TRANSLATE_NOOP("QScreenTimerWidget", "Thursday"), QT_TRANSLATE_NOOP("QScreenTimerWidget", "Friday"),
    QT_TRANSLATE_NOOP("QScreenTimerWidget", "Saturday")};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* pLabel = new QLabel(text, parent);
    pLabel->setObjectName(name);
    pLabel->setGeometry(geometry);
    pLabel->setAlignment(alignment);
    return pLabel;
}

QFrame* MakeFrame(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* pFrame = new QFrame(parent);
    pFrame->setObjectName(name);
    pFrame->setGeometry(geometry);
    pFrame->setFrameShape(QFrame::StyledPanel);
    pFrame->setFrameShadow(QFrame::Raised);
    pFrame->setStyleSheet(QString("QFrame#%1{border:none;}").arg(name));
    return pFrame;
}

// Seconds since midnight of an "h:m:s" text; 0 when it is no such time.
int SecondsOf(const QString& text)
{
    const QStringList parts = text.split(':');
    if (parts.size() != 3)
        return 0;
    bool ok[3] = {false, false, false};
    const int h = parts[0].toInt(&ok[0]);
    const int m = parts[1].toInt(&ok[1]);
    const int s = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return 0;
    return h * 3600 + m * 60 + s;
}

} // namespace

QString twoDigits(int value)
{
    return value < 10 ? "0" + QString::number(value) : QString::number(value);
}

QScreenTimerWidget::QScreenTimerWidget(long deviceId, Panolink::SDKTvWallSvr* pTvWallSvr,
                                       std::vector<Panolink::TVWallScreen_t> screens, int tvWallId, QWidget* parent,
                                       Foundation::TaskPool* pPool)
    : NXGUI::NxCustomDialog(Ok | Cancel, parent, NXGUI::NxDialog::CloseButtonHint),
      m_lDeviceId(deviceId),
      m_pTvWallSvr(pTvWallSvr),
      m_vecScreens(std::move(screens)),
      m_iTvWallId(tvWallId),
      m_pPool(pPool)
{
    BuildForm();
    m_pCalls = new WallSettings::ScheduleCalls(
        [this](const WallSettings::ScheduleAnswer& answer) { takeAnswer(answer); }, this);
    SetTitle(tr("TimerSwitch"));
    connect(m_pCbxWalls, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QScreenTimerWidget::slotCurrentWallIndexChanged);
    connect(m_pCbxWeeks, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QScreenTimerWidget::slotCurrentWeekIndexChanged);
    connect(this, &NxCustomDialog::SignalOkButtonClicked, this, &QScreenTimerWidget::OnBtnOkClicked);
    connect(this, &NxCustomDialog::SignalCancelButtonClicked, this, &QScreenTimerWidget::OnBtnCancelClicked);
    // Return writes as OK does (not while OK waits), Escape leaves as Cancel does.
    NXGUI::PressOnReturn(this, Button(Ok));
    NXGUI::CancelOnEscape(this);
    for (int r = 0; r < kRanges; ++r) {
        connect(m_rangeBoxes[r], &QCheckBox::clicked, this, [this, r](bool on) {
            if (int* pRange = CurrentRange(r))
                pRange[kEnable] = on ? 1 : 0;
        });
        connect(m_beginEdits[r], &QMultiEdit::textedited, this,
                [this, r](const QString& text) { updateStartTime(text, r); });
        connect(m_endEdits[r], &QMultiEdit::textedited, this,
                [this, r](const QString& text) { updateEndTime(text, r); });
    }
    loadSchedules();
}

void QScreenTimerWidget::BuildForm()
{
    setObjectName("QScreenTimerWidget");
    setWindowTitle("QScreenTimerWidget");
    auto* pForm = new QWidget();
    m_pForm = pForm;
    pForm->setObjectName("timerForm");
    pForm->setFixedSize(700, 440 - kTitle);
    MakeLabel(pForm, "label", tr("Walls:"), QRect(50, 60 - kTitle, 41, 21), Qt::AlignCenter);
    m_pCbxWalls = new NXGUI::NxComboBox(pForm);
    m_pCbxWalls->setObjectName("cbxWalls");
    m_pCbxWalls->setGeometry(100, 58 - kTitle, 151, 26);
    MakeLabel(pForm, "label_3", tr("Weeks:"), QRect(260, 60 - kTitle, 51, 21), Qt::AlignRight | Qt::AlignVCenter);
    m_pCbxWeeks = new NXGUI::NxComboBox(pForm);
    m_pCbxWeeks->setObjectName("cbxWeeks");
    m_pCbxWeeks->setGeometry(320, 58 - kTitle, 91, 26);
    auto* pLine = new QFrame(pForm);
    pLine->setObjectName("line");
    pLine->setGeometry(-6, 85 - kTitle, 711, 20);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Plain);
    for (int r = 0; r < kRanges; ++r) {
        const RowNames& n = kRowNames[r];
        auto* pRow = new QWidget(pForm);
        pRow->setObjectName(n.container);
        pRow->setGeometry(90, n.y - kTitle, 521, 41);
        auto* pBox = new NXGUI::NxCheckBox(tr("Time%1").arg(r + 1), pRow);
        pBox->setObjectName(n.box);
        pBox->setGeometry(0, 10, 61, 26);
        MakeLabel(pRow, n.beginLabel, tr("StartTime"), QRect(64, 10, 70, 26), Qt::AlignRight | Qt::AlignVCenter);
        QFrame* pBeginFrame = MakeFrame(pRow, n.beginFrame, r == 0 ? QRect(130, 0, 161, 41) : QRect(140, 0, 161, 41));
        auto* pBegin = new QMultiEdit(pBeginFrame);
        pBegin->setObjectName(n.beginEdit);
        pBegin->setGeometry(r == 0 ? QRect(10, 10, 140, 26) : QRect(0, 10, 140, 26));
        MakeLabel(pRow, n.dash, "-", QRect(290, 10, 16, 26), Qt::AlignCenter);
        MakeLabel(pRow, n.endLabel, tr("EndTime"), QRect(294, 10, 70, 26), Qt::AlignRight | Qt::AlignVCenter);
        QFrame* pEndFrame = MakeFrame(pRow, n.endFrame, QRect(370, 0, 161, 41));
        auto* pEnd = new QMultiEdit(pEndFrame);
        pEnd->setObjectName(n.endEdit);
        pEnd->setGeometry(0, 10, 140, 26);
        m_rangeBoxes[r] = pBox;
        m_beginEdits[r] = pBegin;
        m_endEdits[r] = pEnd;
    }
    AddCentralWidget(pForm);
    resize(700, 507);
    setMaximumSize(700, 700);
    // The wait for the decoder, over the middle of the ranges.
    m_pBusy = new NXGUI::NxBusySpinner(this);
    m_pBusy->setObjectName("busySchedule");
    m_pBusy->move((700 - NXGUI::NxBusySpinner::kSize) / 2, (507 - NXGUI::NxBusySpinner::kSize) / 2);
    m_pBusy->hide();
}


void QScreenTimerWidget::wait(bool on)
{
    // Cancel stays: closing drops what is still to come.
    SetButtonEnable(Ok, !on);
    // An answer would overwrite what is typed meanwhile; the opening's days
    // are not shown before every block is in.
    m_pForm->setEnabled(!on || m_waiting == Waiting::Opening);
    if (on) {
        m_pBusy->show();
        m_pBusy->raise();
        m_pBusy->start();
    } else {
        m_waiting = Waiting::Nothing;
        m_pBusy->stop();
        m_pBusy->hide();
    }
}

void QScreenTimerWidget::ReadBlock(int block)
{
    Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr);
    if (!pTvWall || block < 0 || block >= static_cast<int>(m_vecScreens.size()))
        return;
    m_waiting = Waiting::Block;
    wait(true);
    m_pCalls->Read(m_pPool, pTvWall, m_lDeviceId, m_iTvWallId,
                   {{block, m_vecScreens[block].compositeId, m_schedules[block]}});
}

void QScreenTimerWidget::listBlock(int block)
{
    // The first item becomes the current one: its flag is set, nothing read.
    m_pCbxWalls->addItem(QString::fromLocal8Bit(m_vecScreens[block].name.c_str()),
                         QString::fromLocal8Bit(m_vecScreens[block].compositeId.c_str()));
}

void QScreenTimerWidget::loadSchedules()
{
    m_schedules.assign(m_vecScreens.size(), Panolink::ScreenPowerSchedule_t());
    m_read.assign(m_vecScreens.size(), false);
    Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr);
    if (!m_vecScreens.empty() && !pTvWall) {
        listBlock(0);
        return;
    }
    if (m_vecScreens.empty()) {
        for (int d = 0; d < kDays; ++d)
            m_pCbxWeeks->addItem(tr(kDayNames[d]), d);
        return;
    }
    std::vector<WallSettings::ScheduleBlock> blocks;
    for (size_t i = 0; i < m_vecScreens.size(); ++i)
        blocks.push_back({static_cast<int>(i), m_vecScreens[i].compositeId, Panolink::ScreenPowerSchedule_t()});
    m_waiting = Waiting::Opening;
    wait(true);
    m_pCalls->Read(m_pPool, pTvWall, m_lDeviceId, m_iTvWallId, std::move(blocks));
}

void QScreenTimerWidget::takeAnswer(const WallSettings::ScheduleAnswer& answer)
{
    const int block = answer.block.block;
    if (block < 0 || block >= static_cast<int>(m_vecScreens.size()))
        return;
    if (m_waiting == Waiting::Write)
        takeWrite(answer);
    else
        takeRead(answer);
}

void QScreenTimerWidget::takeRead(const WallSettings::ScheduleAnswer& answer)
{
    const int block = answer.block.block;
    const bool opening = m_waiting == Waiting::Opening;
    if (opening)
        listBlock(block);
    if (answer.ok) {
        m_schedules[block] = answer.block.schedule;
        m_read[block] = true;
    } else {
        Foundation::Log(Foundation::LogLevel::Warning, "get chedule[%s] failed\n", answer.block.compositeId.c_str());
    }
    if (!answer.last)
        return;
    wait(false);
    // A failed read ends the opening: no day is offered, nothing shown.
    if (opening && answer.ok)
        for (int d = 0; d < kDays; ++d)
            m_pCbxWeeks->addItem(tr(kDayNames[d]), d);
    if (answer.ok && block == m_pCbxWalls->currentIndex())
        showCurrentDay();
}

void QScreenTimerWidget::takeWrite(const WallSettings::ScheduleAnswer& answer)
{
    if (!answer.ok) {
        m_bWriteFailed = true;
        Foundation::Log(Foundation::LogLevel::Warning, "set chedule[%s] failed\n", answer.block.compositeId.c_str());
        const QPointer<QScreenTimerWidget> alive(this);
        Tell(tr("set Wall[%1] failed!").arg(QString::fromLocal8Bit(m_vecScreens[answer.block.block].name.c_str())));
        if (!alive || m_waiting != Waiting::Write)
            return;
    }
    if (!answer.last)
        return;
    wait(false);
    if (!m_bWriteFailed)
        accept();
}

void QScreenTimerWidget::done(int result)
{
    m_pCalls->Drop();
    wait(false);
    NXGUI::NxCustomDialog::done(result);
}

int* QScreenTimerWidget::CurrentRange(int range)
{
    const int block = m_pCbxWalls->currentIndex();
    const int day = m_pCbxWeeks->currentIndex();
    if (block < 0 || block >= static_cast<int>(m_schedules.size()) || day < 0 || day >= kDays || range < 0 ||
        range >= kRanges)
        return nullptr;
    return m_schedules[block].days[day][range];
}

void QScreenTimerWidget::slotCurrentWallIndexChanged(int index)
{
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    m_bNotSupported = pPage && pPage->GetScreenNetOutputFlag(m_pCbxWalls->itemData(index).toString());
    // The opening reads every block itself.
    if (m_waiting != Waiting::Opening && m_waiting != Waiting::Write)
        ReadBlock(index);
}

void QScreenTimerWidget::slotCurrentWeekIndexChanged(int)
{
    showCurrentDay();
}

void QScreenTimerWidget::showCurrentDay()
{
    for (int r = 0; r < kRanges; ++r) {
        const int* pRange = CurrentRange(r);
        if (!pRange)
            return;
        m_rangeBoxes[r]->setChecked(pRange[kEnable] != 0);
        m_beginEdits[r]->setText(QString("%1:%2:%3")
                                     .arg(twoDigits(pRange[kBeginHour]), twoDigits(pRange[kBeginMinute]),
                                          twoDigits(pRange[kBeginSecond])));
        m_endEdits[r]->setText(QString("%1:%2:%3")
                                   .arg(twoDigits(pRange[kEndHour]), twoDigits(pRange[kEndMinute]),
                                        twoDigits(pRange[kEndSecond])));
    }
}

void QScreenTimerWidget::updateStartTime(const QString& text, int range)
{
    const QStringList parts = text.split(':');
    int* pRange = CurrentRange(range);
    if (!pRange || parts.size() != 3)
        return;
    pRange[kBeginHour] = parts[0].toInt();
    pRange[kBeginMinute] = parts[1].toInt();
    pRange[kBeginSecond] = parts[2].toInt();
}

void QScreenTimerWidget::updateEndTime(const QString& text, int range)
{
    const QStringList parts = text.split(':');
    int* pRange = CurrentRange(range);
    if (!pRange || parts.size() != 3)
        return;
    pRange[kEndHour] = parts[0].toInt();
    pRange[kEndMinute] = parts[1].toInt();
    pRange[kEndSecond] = parts[2].toInt();
}

void QScreenTimerWidget::Tell(const QString& text)
{
    NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), text, NXGUI::NxMessageBox::Yes);
}

void QScreenTimerWidget::OnBtnOkClicked()
{
    // The answers still to come decide; a write under way is not sent twice.
    if (IsWaiting())
        return;
    if (m_bNotSupported) {
        Tell(tr("not support timing switch!"));
        return;
    }
    struct Covered {
        int begin;
        int end;
        int range; // 1..6, as the rows are numbered
    };
    std::vector<Covered> covered;
    for (int r = 0; r < kRanges; ++r) {
        const int begin = SecondsOf(m_beginEdits[r]->text());
        const int end = SecondsOf(m_endEdits[r]->text());
        if (begin == end) {
            if (begin != 0) {
                Tell(tr("the[%1]begin time equals end time!").arg(r + 1));
                return;
            }
            continue;
        }
        if (begin > end) {
            Tell(tr("the[%1]begin time less than end time!").arg(r + 1));
            return;
        }
        covered.push_back({begin, end, r + 1});
    }
    // Whole seconds, both ends included: ranges that touch share a second.
    for (size_t i = 0; i < covered.size(); ++i)
        for (size_t j = i + 1; j < covered.size(); ++j)
            if (std::max(covered[i].begin, covered[j].begin) <= std::min(covered[i].end, covered[j].end)) {
                // Which two, and why: touching ranges are refused too.
                Tell(tr("time range not correct!") + "\n" +
                     tr("Ranges %1 and %2 overlap: a range must begin after the second the other one ends.")
                         .arg(covered[i].range)
                         .arg(covered[j].range));
                return;
            }
    Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr);
    if (!pTvWall)
        return;
    std::vector<WallSettings::ScheduleBlock> blocks;
    for (size_t i = 0; i < m_vecScreens.size(); ++i)
        if (m_read[i])
            blocks.push_back({static_cast<int>(i), m_vecScreens[i].compositeId, m_schedules[i]});
    if (blocks.empty()) {
        accept();
        return;
    }
    m_bWriteFailed = false;
    m_waiting = Waiting::Write;
    wait(true);
    m_pCalls->Write(m_pPool, pTvWall, m_lDeviceId, m_iTvWallId, std::move(blocks));
}

void QScreenTimerWidget::OnBtnCancelClicked()
{
    reject();
}
