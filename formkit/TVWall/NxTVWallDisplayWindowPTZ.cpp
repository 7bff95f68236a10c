// The PTZ panel of a wall window: eight direction buttons along the window's
// edges (windows of their own, so they stay above the native video), a tool bar
// of lens buttons with the speed button, and the speed slider.
#include <formkit/TVWall/NxTVWallDisplayWindow.h>

#include <formkit/TVWall/NxTVWallDisplayTitleItem.h>
#include <formkit/TVWall/TVWallDisplayPTZSlider.h>
#include <formkit/feedback/NotifyManager.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace NXGUI {

namespace {
// One row of the button table: the object name for a button and the command number SignalPTZEvent
// carries as its type when that button is pressed or released.
struct PtzButtonSpec {
    const char* name;
    int type; // the command type sent, -1 for none
};

// Directions, lens buttons, speed button; the order of m_ptzButtons.
const PtzButtonSpec kPtzButtons[] = {
    {"PTZLeftBtn", 2},         {"PTZTopBtn", 0},          {"PTZRightBtn", 3},       {"PTZBottomBtn", 1},
    {"PTZLeftTopBtn", 4},      {"PTZRightTopBtn", 6},     {"PTZRightBottomBtn", 7}, {"PTZLeftBottomBtn", 5},
    {"PTZZoomIncBtn", 8},      {"PTZZoomDecBtn", 11},     {"PTZFocusIncBtn", 9},    {"PTZFocusDecBtn", 12},
    {"PTZApertureIncBtn", 10}, {"PTZApertureDecBtn", 13}, {"PTZSpeedBtn", -1},
};
// Positions in m_ptzButtons and kPtzButtons, so the order must match the table row by row. The
// loops also rely on the eight directions coming first and Speed last.
enum PtzIndex {
    Left,
    Top,
    Right,
    Bottom,
    LeftTop,
    RightTop,
    RightBottom,
    LeftBottom,
    ZoomInc,
    ZoomDec,
    FocusInc,
    FocusDec,
    ApertureInc,
    ApertureDec,
    Speed
};
const int kDirectionCount = 8;
// The first 14 buttons send commands. Leaving out index 14, the speed button, keeps its type of -1
// from ever being sent.
const int kCommandCount = 14;
const int kWatchMs = 40;
const int kTitle = NxTVWallDisplayTitleItem::kHeight;

// Native, so that it can stand above the native video host.
QWidget* NativePanel(QWidget* window, const char* name)
{
    auto* panel = new QWidget(window);
    panel->setObjectName(name);
    // Set before the native attribute, so that making the panel native does not turn its ancestors
    // into native windows as well.
    panel->setAttribute(Qt::WA_DontCreateNativeAncestors);
    panel->setAttribute(Qt::WA_NativeWindow);
    return panel;
}
} // namespace

void NxTVWallDisplayWindow::CreatePTZPanel()
{
    // ShowPTZPanel calls this each time, so the tool bar pointer serves as the mark that the panel
    // has been built.
    if (m_pPtzToolBar)
        return;
    for (int i = 0; i < kPtzButtonCount; ++i) {
        // Direction buttons are windows parented to this one; the others are laid out.
        auto* button = i < kDirectionCount ? new QPushButton(this) : new QPushButton();
        button->setAttribute(Qt::WA_TranslucentBackground);
        // Matters for the direction buttons only: adding a lens or speed button to the tool bar's
        // layout below reparents it, which makes it an ordinary child again.
        button->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        button->setObjectName(kPtzButtons[i].name);
        // A movement lasts as long as the button is held, so press and release are both needed;
        // eventFilter turns them into start and stop.
        button->installEventFilter(this);
        m_ptzButtons[i] = button;
    }
    m_ptzButtons[Speed]->setCheckable(true);
    connect(m_ptzButtons[Speed], &QPushButton::clicked, this, &NxTVWallDisplayWindow::OnPTZSpeedBtnClicked);

    m_pPtzToolBar = NativePanel(this, "PTZToolBar");
    auto* bar = new QHBoxLayout(m_pPtzToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    // Each pair is laid out with the decrease button on the left, the reverse of the table order,
    // hence the lookup by index.
    const int pairs[][2] = {{ZoomDec, ZoomInc}, {FocusDec, FocusInc}, {ApertureDec, ApertureInc}};
    for (const auto& pair : pairs) {
        bar->addStretch();
        bar->addWidget(m_ptzButtons[pair[0]]);
        bar->addSpacing(20);
        bar->addWidget(m_ptzButtons[pair[1]]);
    }
    bar->addStretch();
    bar->addWidget(m_ptzButtons[Speed]);
    bar->addSpacing(30);

    m_pPtzSpeedWidget = NativePanel(this, "PTZSpeedWidget");
    auto* column = new QVBoxLayout(m_pPtzSpeedWidget);
    column->setContentsMargins(0, 0, 0, 0);
    m_pPtzSlider = new TVWallDisplayPTZSlider(nullptr);
    // The handle shows the speed in force.
    m_pPtzSlider->SetValue(m_nPtzSpeed);
    column->addWidget(m_pPtzSlider);
    connect(m_pPtzSlider, &TVWallDisplayPTZSlider::valueChanged, this, &NxTVWallDisplayWindow::OnPTZSliderValueChanged);
    m_pPtzSpeedWidget->hide();
}

void NxTVWallDisplayWindow::LayoutPTZPanel()
{
    if (!m_pPtzToolBar)
        return;
    const int W = width();
    const int H = height();
    // Leaves 3 pixels free below the bar. The bottom direction buttons end at H - kTitle - 5,
    // which is 2 pixels above its top edge.
    m_pPtzToolBar->setGeometry(2, H - kTitle - 3, W - 5, kTitle);
    // Places are in window coordinates, in table order. Subtracting 15 centres a 30 pixel button:
    // with W = 400 the top one starts at 185 and covers 185 to 214.
    const QPoint places[kDirectionCount] = {
        {5, H / 2 - 15}, {W / 2 - 15, kTitle + 5}, {W - 35, H / 2 - 15},      {W / 2 - 15, H - kTitle - 35},
        {5, kTitle + 5}, {W - 35, kTitle + 5},     {W - 35, H - kTitle - 35}, {5, H - kTitle - 35},
    };
    for (int i = 0; i < kDirectionCount; ++i)
        m_ptzButtons[i]->setGeometry(QRect(mapToGlobal(places[i]), QSize(30, 30)));
    for (int i = kDirectionCount; i < kCommandCount; ++i) {
        m_ptzButtons[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_ptzButtons[i]->setFixedSize(16, 16);
    }
    m_ptzButtons[Speed]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ptzButtons[Speed]->setFixedSize(30, 16);
    // The slider's place is worked out only when the speed button opens it, so after a new layout
    // the old place may no longer fit.
    m_pPtzSpeedWidget->hide();
}

void NxTVWallDisplayWindow::ShowPTZPanel(bool show)
{
    CreatePTZPanel();
    LayoutPTZPanel();
    for (int i = 0; i < kDirectionCount; ++i)
        m_ptzButtons[i]->setVisible(show);
    m_pPtzToolBar->setVisible(show);
    if (!show) {
        m_pPtzSpeedWidget->hide();
        m_ptzButtons[Speed]->setChecked(false);
        return;
    }
    for (int i = 0; i < kDirectionCount; ++i)
        m_ptzButtons[i]->raise();
    m_pPtzToolBar->raise();
}

// The window's area in global coordinates. QRect takes inclusive corners, hence the minus 1: a 400
// x 300 window at (100, 50) gives corners (100, 50) and (499, 349).
QRect NxTVWallDisplayWindow::WatchRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), mapToGlobal(QPoint(width() - 1, height() - 1)));
}

void NxTVWallDisplayWindow::SetPTZBtn(bool open)
{
    // Goes first, so that the stop for a held button is sent while the panel still counts as open.
    if (!open)
        StopHeldPTZ();
    m_bPtzOpen = open;
    // A panel that was never opened needs no hiding.
    if (open || m_pPtzToolBar)
        ShowPTZPanel(open);
    // Drops the old timer in both cases, so opening an open panel leaves one timer running and
    // takes a new reference place.
    if (m_nWatchTimerId != -1) {
        killTimer(m_nWatchTimerId);
        m_nWatchTimerId = -1;
    }
    if (open) {
        // The direction buttons stand at global positions and do not follow the window, and a
        // widget gets no move event when only its ancestor moves. The place is therefore polled,
        // about 25 times a second.
        m_nWatchTimerId = startTimer(kWatchMs, Qt::CoarseTimer);
        if (parentWidget())
            m_rcWatch = WatchRect();
    }
    ApplyPtzLook();
}

void NxTVWallDisplayWindow::ApplyPtzLook()
{
    if (!m_pPtzBtn)
        return;
    m_pPtzBtn->setObjectName(m_bPtzOpen ? "pWindowPtzOnBtn" : "pWindowPtzOffBtn");
    m_pPtzBtn->setToolTip(m_bPtzOpen ? tr("Close WindowPtz") : tr("Open WindowPtz"));
    // Qt does not apply style sheet rules again when an object name changes; unpolish and polish
    // make it pick the rule for the new name.
    m_pPtzBtn->style()->unpolish(m_pPtzBtn);
    m_pPtzBtn->style()->polish(m_pPtzBtn);
    m_pPtzBtn->update();
}

void NxTVWallDisplayWindow::OnPTZBtnClicked()
{
    // The limit holds for opening only, so a panel can still be closed in a small window. 250 x
    // 150 is accepted, 249 x 150 is not.
    if (!m_bPtzOpen && (width() < kPtzMinWidth || height() < kPtzMinHeight)) {
        NotifyManager::addNotify(tr("Window too small to open ptz."), 1);
        return;
    }
    SetPTZBtn(!m_bPtzOpen);
}

void NxTVWallDisplayWindow::OnPTZSpeedBtnClicked()
{
    QPushButton* speed = m_ptzButtons[Speed];
    const QRect g = speed->geometry().translated(m_pPtzToolBar->pos());
    // Centres the 22 pixel slider roughly over the button: edges 340 and 369 give 354, less 8 is
    // 346. Its lower end stays 10 pixels above the tool bar.
    m_pPtzSpeedWidget->setGeometry((g.left() + g.right()) / 2 - 8, height() - kTitle - 167, 22, 154);
    const bool visible = !m_pPtzSpeedWidget->isVisible();
    m_pPtzSpeedWidget->setVisible(visible);
    if (visible)
        m_pPtzSpeedWidget->raise();
    // The click has already toggled this checkable button; setting it again ties the mark to
    // whether the slider is really shown.
    speed->setChecked(visible);
}

void NxTVWallDisplayWindow::OnPTZSliderValueChanged(int value)
{
    m_nPtzSpeed = qBound(TVWallDisplayPTZSlider::kMinValue, value, TVWallDisplayPTZSlider::kMaxValue);
}

void NxTVWallDisplayWindow::StopHeldPTZ()
{
    if (m_nHeldPtzType < 0)
        return;
    const int type = m_nHeldPtzType;
    // Cleared before the signal goes out, so a receiver that closes the panel in response does not
    // cause a second stop.
    m_nHeldPtzType = -1;
    emit SignalPTZEvent(type, m_nPtzSpeed, true);
}

void NxTVWallDisplayWindow::ClosePTZWithToast(const char* text)
{
    SetPTZBtn(false);
    NotifyManager::addNotify(tr(text), 0);
}

// Watches the panel's buttons. Pressing the left button sends type 2 with stop false, and
// releasing it sends type 2 with stop true. Events still go on to the base class, so this code
// does not swallow the click.
bool NxTVWallDisplayWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return QMdiSubWindow::eventFilter(watched, event);
    for (int i = 0; i < kCommandCount; ++i) {
        if (m_ptzButtons[i] != watched)
            continue;
        const int type = kPtzButtons[i].type;
        if (press) {
            m_nHeldPtzType = type;
            emit SignalPTZEvent(type, m_nPtzSpeed, false);
        } else if (m_nHeldPtzType >= 0) {
            // Every press gets one stop; a close may have sent it already.
            m_nHeldPtzType = -1;
            emit SignalPTZEvent(type, m_nPtzSpeed, true);
        }
        break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void NxTVWallDisplayWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nWatchTimerId || !m_bPtzOpen)
        return;
    // Catches moves of the whole wall (zoom, scroll, the main window moving).
    if (WatchRect() != m_rcWatch) {
        NotifyManager::addNotify(tr("Hide ptz, window moved"), 0);
        SetPTZBtn(false);
    }
}

} // namespace NXGUI
