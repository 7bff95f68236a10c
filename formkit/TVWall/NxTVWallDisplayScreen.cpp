/*
 * Runs one screen of the wall: an MDI area with the screen's windows, its grid and its captions.
 * Callers name a window by its position in m_lstWindows; signals from a window are turned into
 * that position and sent on, and deleting one moves the later positions down. Windows are placed
 * by scale, so a resize first fits the screen into the wall and then lets the windows work out
 * their pixels again. Caption hosts have to lie above the windows, so restacking windows or
 * showing a video host ends with raising the hosts.
 */
#include <formkit/TVWall/NxTVWallDisplayScreen.h>

#include <formkit/TVWall/MovableSub.h>
#include <formkit/TVWall/NxTVWallDisplayFrame.h>
#include <formkit/TVWall/NxTVWallDisplayWnd.h>
#include <formkit/TVWall/OsdPointerWatch.h>
#include <formkit/TVWall/QOSDShowLabel.h>

#include <QApplication>
#include <QPainter>
#include <QPen>

#include <map>

namespace NXGUI {

// Rows and columns are held to at least 1, because paintEvent divides by them.
NxTVWallDisplayScreen::NxTVWallDisplayScreen(NxTVWallDisplayWnd* wall, int rows, int cols, bool showLockBtn,
                                             bool showAudioBtn, bool showCircleBtn, QWidget* parent)
    : QMdiArea(parent), m_pWall(wall), m_nRows(std::max(1, rows)), m_nCols(std::max(1, cols)),
      m_bShowLockBtn(showLockBtn), m_bShowAudioBtn(showAudioBtn), m_bShowCircleBtn(showCircleBtn)
{
    setViewMode(QMdiArea::SubWindowView);
    // The area watches every event of the application (for activation and
    // window switching by keyboard, which a screen does not use); with dozens
    // of screens that doubles the cost of every event, painting included.
    qApp->removeEventFilter(this);
    // Windows never leave the screen; scroll bars would only shift the grid.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both frames are children of the area made after its viewport, so they stack above the
    // windows, which live inside the viewport.
    m_pBandFrame = new NxTVWallDisplayFrame(NxTVWallDisplayFrame::BandFrame, this);
    m_pBandFrame->hide();
    m_pDrawFrame = new NxTVWallDisplayFrame(NxTVWallDisplayFrame::DrawFrame, this);
    m_pDrawFrame->hide();
    for (int i = 0; i < kOsdSlots; ++i) {
        m_osdLabels[i] = new QOSDShowLabel(this, i);
        m_osdLabels[i]->hide();
    }
    // The caption hosts are made with the screen's first caption (EnsureOSDSlots).
    m_pOsdHostWatch = new QObject(this);
    m_pOsdPointerWatch = new OsdPointerWatch([this](const QPoint& global) { TrackOSDPointer(global); }, this);
    setStyleSheet("QLabel{background-color: transparent;color:yellow}");
    m_vsOSDInfo.clear();
    m_vsStaticOSDInfo.clear();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Plain moves too: a clear caption shows its buttons with the pointer anywhere in its rectangle.
    viewport()->setMouseTracking(true);
}

NxTVWallDisplayScreen::~NxTVWallDisplayScreen()
{
    // Hosts die with the screen from here on; they are not rebuilt.
    m_bClosing = true;
    // The pointer watch calls back into this screen, and Qt drops connections and filters of a
    // deleted object, so both watches go before the labels and hosts they might touch.
    delete m_pOsdHostWatch;
    m_pOsdHostWatch = nullptr;
    delete m_pOsdPointerWatch;
    m_pOsdPointerWatch = nullptr;
    // The windows are destroyed later, by the base class; without the filter their last events no
    // longer come to this half-destroyed screen.
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        window->removeEventFilter(this);
    for (QOSDShowLabel*& label : m_osdLabels) {
        delete label;
        label = nullptr;
    }
}

QSize NxTVWallDisplayScreen::AreaSize() const
{
    return viewport()->size();
}

double NxTVWallDisplayScreen::Precision() const
{
    // Without a wall the step falls back to 0.001.
    return m_pWall ? m_pWall->GetWindowScalePrecision() : 0.001;
}

NxTVWallDisplayWindow* NxTVWallDisplayScreen::GetWindow(int window) const
{
    return m_lstWindows.value(window, nullptr);
}

// Returns the new window's index, which is its place in the list and not a lasting id: it drops by
// one when an earlier window is deleted.
int NxTVWallDisplayScreen::OpenWindow(const StructScaleRect& scale, const QVariant& userData, bool showTitle)
{
    auto* window = new NxTVWallDisplayWindow(this, showTitle, m_bShowLockBtn, m_bShowAudioBtn, m_bShowCircleBtn,
                                             m_bLightStyle, nullptr);
    window->SetScalePrecision(Precision());
    addSubWindow(window, Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    m_lstWindows.append(window);
    // User data counts from 0 and the title from 1: user data 4 gives "Window 5".
    if (showTitle)
        window->SetTitle(QString("%1 %2").arg(tr("Window")).arg(userData.toInt() + 1));
    window->show();
    // Scale and user data are set before the connections below, so opening a window does not
    // report itself as a change of geometry.
    window->SetScale(scale);
    window->SetUserData(userData);
    window->installEventFilter(this);
    window->SetTVWallLockStatus(m_bWallLocked);
    // The screen's own flag follows the window opened last, until SetScale replaces the whole of
    // m_scale.
    m_scale.bInteractive = scale.bInteractive;

    using W = NxTVWallDisplayWindow;
    using S = NxTVWallDisplayScreen;
    // Only an interactive window reports its buttons and geometry. The same double-click signal
    // means a changed selection there and a plain double click on the others.
    if (scale.bInteractive) {
        connect(window, &W::SignalCloseBtnClicked, this,
                [this] { RelayWindowButton(&S::SignalWindowCloseBtnClicked); });
        connect(window, &W::SignalVolemeBtnClicked, this,
                [this] { RelayWindowButton(&S::SignalWindowVolumeBtnClicked); });
        connect(window, &W::SignalLockBtnClicked, this, [this] { RelayWindowButton(&S::SignalWindowLockBtnClicked); });
        connect(window, &W::SignalDockBtnClicked, this, [this] { RelayWindowButton(&S::SignalWindowDockBtnClicked); });
        connect(window, &W::SignalMeetingBtnClicked, this,
                [this] { RelayWindowButton(&S::SignalWindowMeetingBtnClicked); });
        connect(window, &W::SignalTourBtnClicked, this, [this] { RelayWindowButton(&S::SignalWindowTourBtnClicked); });
        connect(window, &W::SignalPTZBtnClicked, this, [this] { RelayWindowButton(&S::SignalWindowPTZBtnClicked); });
        connect(window, &W::SignalGeoChanged, this, &S::OnGeoChanged);
        connect(window, &W::SignalDoubleClickedSelectedChanged, this, &S::SignalWindowSelectedChanged);
    } else {
        connect(window, &W::SignalDoubleClickedSelectedChanged, this, &S::SignalWindowDoubleClicked);
    }
    connect(window, &W::SignalPTZEvent, this, &S::OnPTZEvent);
    connect(window, &W::SignalTitleBarChanged, this, &S::ScheduleOSDMasks);
    ScheduleOSDMasks();
    return m_lstWindows.size() - 1;
}

int NxTVWallDisplayScreen::IndexOfSender() const
{
    // The lambdas in OpenWindow use this screen as their context, so sender() is the window there
    // too. The index is looked up when the signal comes because it shifts: with three windows,
    // deleting the first turns 2 into 1. The result is -1 for a sender that is not in the list.
    return m_lstWindows.indexOf(static_cast<NxTVWallDisplayWindow*>(sender()));
}

void NxTVWallDisplayScreen::RelayWindowButton(void (NxTVWallDisplayScreen::*signal)(int))
{
    // A signal from a window already taken off the list is dropped.
    const int index = IndexOfSender();
    if (index >= 0)
        (this->*signal)(index);
}

void NxTVWallDisplayScreen::OnGeoChanged(StructScaleRect scale)
{
    const int index = IndexOfSender();
    if (index >= 0)
        emit SignalWindowGeoChanged(index, scale);
}

void NxTVWallDisplayScreen::OnPTZEvent(int type, int step, bool stop)
{
    const int index = IndexOfSender();
    if (index >= 0)
        emit SignalPTZEvent(index, type, step, stop);
}

// Callers take the window off m_lstWindows first, so index lookups no longer find it while it is
// being retired.
void NxTVWallDisplayScreen::RetireWindow(NxTVWallDisplayWindow* window)
{
    m_mapMoveStart.remove(window);
    // A drag in progress is ended while the pressed window still exists.
    if (window == m_pPressedWindow)
        EndWindowDrag();
    disconnect(window, nullptr, this, nullptr);
    window->hide();
    window->removeEventFilter(this);
    // Deleted from the event loop, since the call may come from a handler of this window's own
    // signal, such as its close button, and the window must outlive that.
    window->deleteLater();
    ScheduleOSDMasks();
}

bool NxTVWallDisplayScreen::DeleteWindow(int index)
{
    NxTVWallDisplayWindow* window = GetWindow(index);
    if (!window)
        return false;
    // Read now, because the window is out of the list when the signal is due. The signal goes last
    // so that its listeners see the list without this window.
    const bool wasSelected = window->IsSelected();
    // A camera still moving from its panel is stopped while the window has its index.
    window->SetPTZBtn(false);
    m_lstWindows.removeAt(index);
    RetireWindow(window);
    if (wasSelected)
        emit SignalWindowSelectedChanged();
    return true;
}

void NxTVWallDisplayScreen::DeleteAllWindows()
{
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        window->SetPTZBtn(false);
    // The list is emptied before any window is retired, so code called on the way sees a screen
    // without windows rather than a partly retired list. Unlike DeleteWindow, this sends no
    // SignalWindowSelectedChanged itself.
    const QList<NxTVWallDisplayWindow*> windows = m_lstWindows;
    m_lstWindows.clear();
    for (int i = windows.size() - 1; i >= 0; --i)
        RetireWindow(windows[i]);
}

bool NxTVWallDisplayScreen::SetWindowScale(int index, const StructScaleRect& scale)
{
    NxTVWallDisplayWindow* window = GetWindow(index);
    if (!window)
        return false;
    window->SetScale(scale);
    return true;
}

bool NxTVWallDisplayScreen::GetWindowScale(int index, StructScaleRect& scale) const
{
    NxTVWallDisplayWindow* window = GetWindow(index);
    if (!window)
        return false;
    scale = window->GetScale();
    return true;
}

void NxTVWallDisplayScreen::RaiseOSDHosts()
{
    for (OsdSlot& slot : m_osdSlots) {
        // A slot has no host until a caption needs one.
        if (slot.host)
            slot.host->raise();
    }
}

bool NxTVWallDisplayScreen::SetWindowZValue(int index, int value, bool renumber)
{
    // With renumber, the others close up and all are restacked. Windows A, B, C at 1, 2, 3 and A
    // set to 3: B goes to 1, C to 2, and they are raised in the order B, C, A. An unknown index
    // returns false but still brings the captions to the top.
    NxTVWallDisplayWindow* target = GetWindow(index);
    if (!target) {
        RaiseOSDHosts();
        return false;
    }
    const int old = target->GetZValue();
    target->SetZValue(value);
    // A lone window is raised whatever renumber says, as there is nothing to close up.
    if (m_lstWindows.size() == 1) {
        target->raise();
        RaiseOSDHosts();
        return true;
    }
    // Here the value is only stored; the stacking stays as it is until a later call restacks.
    if (!renumber) {
        RaiseOSDHosts();
        return true;
    }
    // Close the gap the window left, in index order up to the first negative value.
    for (NxTVWallDisplayWindow* window : m_lstWindows) {
        if (window->GetZValue() < 0)
            break;
        // A target that was at 0 or below held no place in the numbering, so it leaves no gap to
        // close.
        if (old > 0 && window != target && window->GetZValue() > old)
            window->SetZValue(window->GetZValue() - 1);
    }
    // For equal values the later window takes part.
    std::map<int, NxTVWallDisplayWindow*> byValue;
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        byValue[window->GetZValue()] = window;
    // The map runs from the lowest value to the highest, so the highest is raised last and ends on
    // top.
    for (const auto& entry : byValue)
        entry.second->raise();
    RaiseOSDHosts();
    return true;
}

int NxTVWallDisplayScreen::GetWindowZValue(int index) const
{
    NxTVWallDisplayWindow* window = GetWindow(index);
    return window ? window->GetZValue() : -1;
}

int NxTVWallDisplayScreen::GetMaxWindowZValue() const
{
    // Starting at 0 means that an empty screen, or one with only negative values, gives 0.
    int highest = 0;
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        highest = std::max(highest, window->GetZValue());
    return highest;
}

void NxTVWallDisplayScreen::GetMaxWindowZValue(int& index, int& value) const
{
    // Unlike the other overload this starts at -1. When no window has a value of 0 or more, value
    // stays -1 and index keeps what the caller put in it. Of equal highest values the first window
    // wins.
    value = -1;
    for (int i = 0; i < m_lstWindows.size(); ++i) {
        if (m_lstWindows[i]->GetZValue() > value) {
            value = m_lstWindows[i]->GetZValue();
            index = i;
        }
    }
}

QList<int> NxTVWallDisplayScreen::GetAllWindowIndexs() const
{
    QList<int> indexes;
    for (int i = 0; i < m_lstWindows.size(); ++i)
        indexes << i;
    return indexes;
}

QList<int> NxTVWallDisplayScreen::GetAllWindowUserDatas() const
{
    // User data that does not convert to a number is listed as 0.
    QList<int> data;
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        data << window->GetUserData().toInt();
    return data;
}

QList<int> NxTVWallDisplayScreen::GetSelectedWindowIndexs() const
{
    QList<int> indexes;
    for (int i = 0; i < m_lstWindows.size(); ++i) {
        if (m_lstWindows[i]->IsSelected())
            indexes << i;
    }
    return indexes;
}

QList<int> NxTVWallDisplayScreen::GetUnSelectedWindowIndexs() const
{
    QList<int> indexes;
    for (int i = 0; i < m_lstWindows.size(); ++i) {
        if (!m_lstWindows[i]->IsSelected())
            indexes << i;
    }
    return indexes;
}

void NxTVWallDisplayScreen::SetSelectedWindowIndex(int index, bool select)
{
    NxTVWallDisplayWindow* target = GetWindow(index);
    if (!target)
        return;
    // Selection is exclusive: choosing one window clears the others. With select false all windows
    // are cleared, not just the target, and no signal is sent. An unknown index has already
    // returned with the selection unchanged.
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        window->SetSelected(select && window == target);
    if (select)
        emit SignalWindowSelectedChanged();
}

void NxTVWallDisplayScreen::ClearWindowSelection()
{
    // The signal is sent once, and only if some window was selected, so clearing an empty
    // selection stays silent.
    bool changed = false;
    for (NxTVWallDisplayWindow* window : m_lstWindows) {
        if (window->IsSelected()) {
            window->SetSelected(false);
            changed = true;
        }
    }
    if (changed)
        emit SignalWindowSelectedChanged();
}

void NxTVWallDisplayScreen::SetWindowUserData(int index, const QVariant& data)
{
    if (NxTVWallDisplayWindow* window = GetWindow(index))
        window->SetUserData(data);
}

QVariant NxTVWallDisplayScreen::GetWindowUserData(int index) const
{
    NxTVWallDisplayWindow* window = GetWindow(index);
    return window ? window->GetUserData() : QVariant();
}

void NxTVWallDisplayScreen::SetWindowPair(int index, NxTVWallDisplayWindow::Pair pair, bool on)
{
    if (NxTVWallDisplayWindow* window = GetWindow(index))
        window->SetPairState(pair, on);
}

bool NxTVWallDisplayScreen::GetWindowPair(int index, NxTVWallDisplayWindow::Pair pair) const
{
    NxTVWallDisplayWindow* window = GetWindow(index);
    return window && window->GetPairState(pair);
}

void NxTVWallDisplayScreen::SetWindowPTZBtn(int index, bool open)
{
    if (NxTVWallDisplayWindow* window = GetWindow(index))
        window->SetPTZBtn(open);
}

QWidget* NxTVWallDisplayScreen::GetWindowWidget(int index)
{
    NxTVWallDisplayWindow* window = GetWindow(index);
    if (!window)
        return nullptr;
    // Asked before GetWidget, because that call can make or show the host and the answer would
    // then be lost.
    const bool shown = window->VideoShown();
    QWidget* host = window->GetWidget();
    // A video host made or shown again is a native window and may cover the
    // captions shown before it: they go back on top, as after every restack.
    if (!shown)
        RaiseOSDHosts();
    return host;
}

void NxTVWallDisplayScreen::DeleteWindowWidget(int index)
{
    if (NxTVWallDisplayWindow* window = GetWindow(index))
        window->DeleteWidget();
}

void NxTVWallDisplayScreen::HideWindowWidget(int index)
{
    if (NxTVWallDisplayWindow* window = GetWindow(index))
        window->HideWidget();
}

void NxTVWallDisplayScreen::SetScale(const StructScaleRect& scale)
{
    m_scale = scale;
    UpdateScreenGeometry();
}

bool NxTVWallDisplayScreen::GetScale(StructScaleRect& scale) const
{
    scale = m_scale;
    return true;
}

void NxTVWallDisplayScreen::SetContentText(const QString& text)
{
    m_strContentText = text;
    viewport()->update();
}

void NxTVWallDisplayScreen::SetSelected(bool selected)
{
    m_bSelected = selected;
    // Deselecting the screen also deselects its windows, without SignalWindowSelectedChanged;
    // selecting it leaves them as they are.
    if (!selected) {
        for (NxTVWallDisplayWindow* window : m_lstWindows)
            window->SetSelected(false);
    }
    viewport()->update();
}

void NxTVWallDisplayScreen::SetTVWallLockStatus(bool locked)
{
    // Remembered as well, because OpenWindow hands it to windows opened later.
    m_bWallLocked = locked;
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        window->SetTVWallLockStatus(locked);
}

void NxTVWallDisplayScreen::SetLightStyle(bool light)
{
    // Kept for paintEvent and for windows opened later, which get it in their constructor.
    m_bLightStyle = light;
    m_pBandFrame->SetLightStyle(light);
    m_pDrawFrame->SetLightStyle(light);
}

void NxTVWallDisplayScreen::UpdateScreenGeometry()
{
    QWidget* wall = parentWidget();
    if (!wall)
        return;
    // The rectangle comes from the scale and the wall's size, not from the screen's present size.
    setGeometry(ScreenRectInWall(m_scale, wall->rect(), m_bDeviceType));
}

void NxTVWallDisplayScreen::resizeEvent(QResizeEvent* event)
{
    QMdiArea::resizeEvent(event);
    // This may call setGeometry and so come back here, but the second pass works out the same
    // rectangle, which causes no further resize. The windows follow once the screen has its final
    // size.
    UpdateScreenGeometry();
    for (NxTVWallDisplayWindow* window : m_lstWindows)
        window->UpdateGeometryFromScale();
    ShowStaticOSDInfo();
}

void NxTVWallDisplayScreen::paintEvent(QPaintEvent* event)
{
    QMdiArea::paintEvent(event);
    // A scroll area's paint event belongs to its viewport, so the painter has to open there and
    // not on this.
    QPainter painter(viewport());
    const QRect r = viewport()->rect();
    const QColor fill = m_bLightStyle ? QColor(145, 155, 168) : QColor(53, 53, 53);
    const QColor grid = m_bLightStyle ? QColor(255, 255, 255) : QColor(76, 81, 87);
    painter.setPen(fill);
    painter.setBrush(fill);
    painter.drawRect(r);

    QPen dashed(QBrush(grid), 1.0, Qt::CustomDashLine, Qt::SquareCap, Qt::BevelJoin);
    // Dash lengths count in pen widths, here one pixel: 5 drawn, 10 left open.
    dashed.setDashPattern({5, 10, 5, 10, 5, 10});
    painter.setPen(dashed);
    painter.setBrush(grid);
    for (int i = 0; i <= m_nRows; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up: height 100 with 3 rows
        // gives 0, 33, 66 and 100. The last line falls just below the visible pixels, 0 to 99, and
        // the border closes that side.
        const int y = i * r.height() / m_nRows;
        painter.drawLine(r.left(), y, r.right(), y);
    }
    for (int j = 0; j <= m_nCols; ++j) {
        const int x = j * r.width() / m_nCols;
        painter.drawLine(x, r.top(), x, r.bottom());
    }

    const int w = r.width() - 1;
    const int h = r.height() - 1;
    // Drawn last, so the border that marks the selection covers the grid lines along the edges.
    painter.setPen(QPen(m_bSelected ? QColor(24, 144, 255) : QColor(Qt::white), 1.0));
    painter.drawLine(0, 0, w, 0);
    painter.drawLine(0, 0, 0, h);
    painter.drawLine(w, 0, w, h);
    painter.drawLine(0, h, w, h);
}

} // namespace NXGUI
