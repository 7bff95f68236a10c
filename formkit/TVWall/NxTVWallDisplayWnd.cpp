/*
 * Paints the wall's background grid, owns the list of screens placed on it and gives callers
 * access to them by index. An index is the position AddScreen returned and holds until
 * DeleteAllScreen empties the list. Calls go down through ScreenAt, which turns a bad index into a
 * null pointer and so into a neutral result. Signals come back up through slots that find the
 * sending screen's index and emit the wall's own signal with it where that signal has room for
 * one. The grid counts must be positive before a screen is added.
 */
#include <formkit/TVWall/NxTVWallDisplayWnd.h>

#include <formkit/TVWall/NxTVWallDisplayScreen.h>
#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/base/CommonFun.h>

#include <QPainter>
#include <QPen>

namespace NXGUI {

// State of the wall kept out of its header. It has no QObject parent, so the wall's destructor has
// to delete it.
class NxTVWallDisplayWndPrivate : public QObject {
public:
    explicit NxTVWallDisplayWndPrivate(NxTVWallDisplayWnd* q) : QObject(nullptr), q_ptr(q) {}

    NxTVWallDisplayWnd* q_ptr;
    NxTVWallDisplayWnd::SelectionMode m_eSelectionMode = SingleSelection;
    QList<NxTVWallDisplayScreen*> m_lstScreens;
    int m_iCurrentScreen = -1;
    bool m_bWindowTitleShow = false;
    bool m_bLocked = false;
};

NxTVWallDisplayWnd::NxTVWallDisplayWnd(QWidget* parent) : QWidget(parent), d_ptr(new NxTVWallDisplayWndPrivate(this))
{
    RegisterWallMetaTypes();
    setAcceptDrops(true);
    CommonFun::SetStyleSheet(this, "TVWallOperateWnd");
    // Read once, here; a skin other than the dark one counts as light. AddScreen hands the result
    // to each new screen, and paintEvent picks the background from it.
    m_bLightSkin = CommonFun::GetSkinType() != SKIN_TYPE_DARK;
}

NxTVWallDisplayWnd::~NxTVWallDisplayWnd()
{
    // The screens are also child widgets, which the QWidget destructor would delete only after
    // d_ptr is gone. Deleting them here keeps the list usable by the slots meanwhile and takes
    // them off the parent, so none is deleted twice.
    qDeleteAll(d_ptr->m_lstScreens);
    d_ptr->m_lstScreens.clear();
    delete d_ptr;
}

NxTVWallDisplayScreen* NxTVWallDisplayWnd::ScreenAt(int screen) const
{
    // Negative indexes and those past the end give null, so the -1 of GetSelectedScreenIndex can
    // be passed straight in.
    return d_ptr->m_lstScreens.value(screen, nullptr);
}

// Works only inside a slot called by a signal; elsewhere sender() is null and the result is -1.
// The cast pointer is compared, not dereferenced, so a sender outside the list also just gives -1.
int NxTVWallDisplayWnd::IndexOfSender() const
{
    return d_ptr->m_lstScreens.indexOf(static_cast<NxTVWallDisplayScreen*>(sender()));
}

// Stores the counts that AddScreen and paintEvent read. The grids of screens added earlier are not
// worked out again here.
void NxTVWallDisplayWnd::SetTVWallGridCount(int rows, int cols)
{
    m_iRows = rows;
    m_iCols = cols;
}

// Short form with an empty icon and an empty title.
int NxTVWallDisplayWnd::AddScreen(const StructScaleRect& scale, const QVariant& userData)
{
    return AddScreen(scale, QIcon(), QString(), userData);
}

int NxTVWallDisplayWnd::AddScreen(const StructScaleRect& scale, const QIcon& icon, const QString& title,
                                  const QVariant& userData)
{
    // Without a grid there is nothing to split, so no screen is made and -1 is returned.
    if (m_iRows <= 0 || m_iCols <= 0) {
        qWarning("---NXGUI--- NxTVWallDisplayWnd::AddScreen: iRows = %d, iCols = %d", m_iRows, m_iCols);
        return -1;
    }
    // The screen's own grid comes from the wall's grid and the stretch the scale covers: top and
    // bottom for rows, left and right for columns.
    const int rows = SplitCount(m_iRows, scale.dTop, scale.dBottom);
    const int cols = SplitCount(m_iCols, scale.dLeft, scale.dRight);
    // The three button flags are read at this moment, so they have to be set on the wall before
    // the screen is added.
    auto* screen = new NxTVWallDisplayScreen(this, rows, cols, m_bShowLockBtn, m_bShowAudioBtn, m_bShowCircleBtn, this);
    screen->SetLightStyle(m_bLightSkin);
    screen->SetScale(scale);
    screen->SetIcon(icon);
    screen->SetTitle(title);
    screen->SetUserData(userData);
    // A screen added to a locked wall is locked too.
    screen->SetTVWallLockStatus(d_ptr->m_bLocked);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    screen->show();

    using S = NxTVWallDisplayScreen;
    using W = NxTVWallDisplayWnd;
    // The receiving slots use sender() to learn which screen is meant, so these signals must be
    // connected directly to the wall and not passed through another object.
    connect(screen, &S::SignalWindowCloseBtnClicked, this, &W::OnWindowCloseBtnClicked);
    connect(screen, &S::SignalWindowGeoChanged, this, &W::OnWindowGeoChanged);
    connect(screen, &S::SignalWindowEvent, this, &W::OnWindowEvent);
    connect(screen, &S::SignalLabelEvent, this, &W::OnLabelEvent);
    connect(screen, &S::SignalOSDGeoChanged, this, &W::OnOSDGeoChanged);
    connect(screen, &S::SignalOSDEvent, this, &W::OnOSDEvent);
    connect(screen, &S::SignalPTZEvent, this, &W::OnPTZEvent);
    connect(screen, &S::SignalSelected, this, &W::OnScreenSelected);
    // Qt emits customContextMenuRequested only under this policy.
    screen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(screen, &S::customContextMenuRequested, this, &W::OnRightMenu);
    connect(screen, &S::SignalWindowSelectedChanged, this, &W::OnWindowSelectedChanged);
    connect(screen, &S::SignalDrawAreaOpenWindow, this, &W::OnDrawAreaOpenWindow);
    connect(screen, &S::SignalScreenDropEvent, this, &W::OnScreenDropEvent);
    connect(screen, &S::SignalWindowVolumeBtnClicked, this, &W::OnWindowVolumeBtnClicked);
    connect(screen, &S::SignalWindowLockBtnClicked, this, &W::OnWindowLockBtnClicked);
    connect(screen, &S::SignalWindowDockBtnClicked, this, &W::OnWindowDockBtnClicked);
    connect(screen, &S::SignalWindowMeetingBtnClicked, this, &W::OnWindowMeetingBtnClicked);
    connect(screen, &S::SignalWindowTourBtnClicked, this, &W::OnWindowTourBtnClicked);
    connect(screen, &S::SignalWindowPTZBtnClicked, this, &W::OnWindowPTZBtnClicked);
    connect(screen, &S::SignalWindowDoubleClicked, this, &W::OnWindowDoubleClicked);
    connect(screen, &S::SignalWindowClicked, this, &W::OnWindowClicked);
    connect(screen, &S::Signal3DSite, this, &W::OnWindow3DSite);
    connect(screen, &S::SignalLockEvent, this, &W::OnLockEvent);

    // The slots find a screen by its place in this list; until it is appended, a signal from it is
    // dropped because its index is -1.
    d_ptr->m_lstScreens.append(screen);
    return d_ptr->m_lstScreens.size() - 1;
}

bool NxTVWallDisplayWnd::DeleteAllScreen()
{
    // The wall is emptied before any screen is touched, so code called back during the loop sees
    // zero screens. The copy keeps the pointers for the loop.
    const QList<NxTVWallDisplayScreen*> screens = d_ptr->m_lstScreens;
    d_ptr->m_lstScreens.clear();
    for (NxTVWallDisplayScreen* screen : screens) {
        // The caller may be inside one of this screen's signals.
        screen->hide();
        // The screen lives on until the event loop runs the deferred deletion; cutting the
        // connections stops it reporting to the wall in that time.
        disconnect(screen, nullptr, this, nullptr);
        screen->deleteLater();
    }
    return true;
}

int NxTVWallDisplayWnd::GetScreenCount() const
{
    return d_ptr->m_lstScreens.size();
}

// Selection is kept by the screens themselves, so this asks them in order and returns the first
// selected one, or -1 when there is none.
int NxTVWallDisplayWnd::GetSelectedScreenIndex() const
{
    for (int i = 0; i < d_ptr->m_lstScreens.size(); ++i) {
        if (d_ptr->m_lstScreens[i]->IsSelected())
            return i;
    }
    return -1;
}

void NxTVWallDisplayWnd::SetSelectedScreenIndex(int screen)
{
    // A bad index leaves the present selection alone; without this check the loop would deselect
    // every screen.
    if (!ScreenAt(screen))
        return;
    // Selects one screen and deselects the rest. Unlike OnScreenSelected, this does not emit
    // SignalScreenSelectedChanged itself.
    for (int i = 0; i < d_ptr->m_lstScreens.size(); ++i)
        d_ptr->m_lstScreens[i]->SetSelected(i == screen);
}

void NxTVWallDisplayWnd::SetTVWallLockStatus(bool locked)
{
    // Remembered as well as applied, because AddScreen gives the state to screens that come later.
    d_ptr->m_bLocked = locked;
    for (NxTVWallDisplayScreen* screen : d_ptr->m_lstScreens)
        screen->SetTVWallLockStatus(locked);
}

bool NxTVWallDisplayWnd::GetTVWallLockStatus() const
{
    return d_ptr->m_bLocked;
}

void NxTVWallDisplayWnd::SetWindowTitleShow(bool show)
{
    // Read by OpenWindow, so it affects windows opened from now on and not those already open.
    d_ptr->m_bWindowTitleShow = show;
}

void NxTVWallDisplayWnd::SetWindowSelectionMode(SelectionMode mode)
{
    d_ptr->m_eSelectionMode = mode;
    // Only the change to single selection clears anything: several windows may be selected by
    // then, and the selected screen starts again with none.
    if (mode != SingleSelection)
        return;
    if (NxTVWallDisplayScreen* screen = ScreenAt(GetSelectedScreenIndex()))
        screen->ClearWindowSelection();
}

NxTVWallDisplayWnd::SelectionMode NxTVWallDisplayWnd::GetWindowSelectionMode() const
{
    return d_ptr->m_eSelectionMode;
}

// Reaches the selected screen only and does nothing when no screen is selected.
void NxTVWallDisplayWnd::SetPtzFrameSelectedEnable(bool enable)
{
    if (NxTVWallDisplayScreen* screen = ScreenAt(GetSelectedScreenIndex()))
        screen->SetPtzFrameSelectedEnable(enable);
}

// Passed to the screens that exist now. The value is not stored, so a screen added later does not
// receive it from here.
void NxTVWallDisplayWnd::SetDeviceType(bool noGap)
{
    for (NxTVWallDisplayScreen* screen : d_ptr->m_lstScreens)
        screen->SetDeviceType(noGap);
}

// With no selected screen the list is empty, so an empty result does not tell whether a screen is
// selected.
QList<int> NxTVWallDisplayWnd::GetSelectedWindowIndexs() const
{
    NxTVWallDisplayScreen* screen = ScreenAt(GetSelectedScreenIndex());
    return screen ? screen->GetSelectedWindowIndexs() : QList<int>();
}

QList<int> NxTVWallDisplayWnd::GetUnSelectedWindowIndexs() const
{
    NxTVWallDisplayScreen* screen = ScreenAt(GetSelectedScreenIndex());
    return screen ? screen->GetUnSelectedWindowIndexs() : QList<int>();
}

void NxTVWallDisplayWnd::DeleteAllWindows()
{
    for (NxTVWallDisplayScreen* screen : d_ptr->m_lstScreens)
        screen->DeleteAllWindows();
}

void NxTVWallDisplayWnd::SetScreenUserData(int screen, const QVariant& data)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetUserData(data);
}

QVariant NxTVWallDisplayWnd::GetScreenUserData(int screen) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s ? s->GetUserData() : QVariant();
}

bool NxTVWallDisplayWnd::GetScreenScale(int screen, StructScaleRect& scale) const
{
    // For an unknown screen the result is false and the caller's scale is left as it was.
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->GetScale(scale);
}

bool NxTVWallDisplayWnd::SetScreenTitle(int screen, const QString& title)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    if (!s)
        return false;
    s->SetTitle(title);
    return true;
}

bool NxTVWallDisplayWnd::SetScreenContentText(int screen, const QString& text)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    if (!s)
        return false;
    s->SetContentText(text);
    return true;
}

bool NxTVWallDisplayWnd::SetScreenWindowBackgroudColor(int screen, const QColor& colour, bool labelEventMode)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    if (!s)
        return false;
    s->SetWindowBackgroudColor(colour, labelEventMode);
    return true;
}

bool NxTVWallDisplayWnd::SetScreenOSDInfo(int screen, std::vector<StructOSDInfo>& items)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    if (!s)
        return false;
    s->SetOSDInfo(items);
    return true;
}

void NxTVWallDisplayWnd::SetScreenOSDVisible(int screen, const std::vector<int>& ids, bool visible)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetOSDVisible(ids, visible);
}

bool NxTVWallDisplayWnd::SetScreenBaseMapShow(int screen, std::string path, bool show)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    if (!s)
        return false;
    // The path was taken by value, so it can be moved on without another copy; it must not be read
    // after this.
    s->SetBaseMapShow(std::move(path), show);
    return true;
}

void NxTVWallDisplayWnd::GetScreenGrid(int screen, int& rows, int& cols) const
{
    // Set first, so that an unknown screen reports a 1 x 1 grid and the caller never reads unset
    // values or divides by zero because of a bad index.
    rows = 1;
    cols = 1;
    if (NxTVWallDisplayScreen* s = ScreenAt(screen)) {
        rows = s->GetRowCount();
        cols = s->GetColumnCount();
    }
}

int NxTVWallDisplayWnd::OpenWindow(int screen, const StructScaleRect& scale, const QVariant& userData)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    // The title setting is taken from the wall at the time of opening. An unknown screen gives -1
    // in place of a window index.
    return s ? s->OpenWindow(scale, userData, d_ptr->m_bWindowTitleShow) : -1;
}

bool NxTVWallDisplayWnd::DeleteWindow(int screen, int window)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->DeleteWindow(window);
}

void NxTVWallDisplayWnd::DeleteAllWindows(int screen)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->DeleteAllWindows();
}

int NxTVWallDisplayWnd::GetWindowCount(int screen) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    // Zero stands for an unknown screen as well as for one without windows.
    return s ? s->GetWindowCount() : 0;
}

QList<int> NxTVWallDisplayWnd::GetAllWindowIndexs(int screen) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s ? s->GetAllWindowIndexs() : QList<int>();
}

QList<int> NxTVWallDisplayWnd::GetAllWindowUserDatas(int screen) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s ? s->GetAllWindowUserDatas() : QList<int>();
}

void NxTVWallDisplayWnd::SetSelectedWindowIndexs(int screen, int window, bool select)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetSelectedWindowIndex(window, select);
}

bool NxTVWallDisplayWnd::SetWindowScale(int screen, int window, const StructScaleRect& scale)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    // False covers both an unknown screen and a refusal by the screen.
    return s && s->SetWindowScale(window, scale);
}

bool NxTVWallDisplayWnd::GetWindowScale(int screen, int window, StructScaleRect& scale) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->GetWindowScale(window, scale);
}

bool NxTVWallDisplayWnd::SetWindowZValue(int screen, int window, int z, bool renumber)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->SetWindowZValue(window, z, renumber);
}

int NxTVWallDisplayWnd::GetWindowZValue(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s ? s->GetWindowZValue(window) : -1;
}

int NxTVWallDisplayWnd::GetMaxWindowZValue(int screen) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    // The fallback here is 1, whereas GetWindowZValue falls back to -1, so the two must not be
    // tested for failure in the same way.
    return s ? s->GetMaxWindowZValue() : 1;
}

// With an unknown screen neither output is written, so the caller should give both a starting
// value.
void NxTVWallDisplayWnd::GetMaxWindowZValue(int screen, int& window, int& z) const
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->GetMaxWindowZValue(window, z);
}

void NxTVWallDisplayWnd::SetWindowUserData(int screen, int window, const QVariant& data)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetWindowUserData(window, data);
}

QVariant NxTVWallDisplayWnd::GetWindowUserData(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s ? s->GetWindowUserData(window) : QVariant();
}

// Handed out as a plain QObject, or null for an unknown screen; a caller that needs the window's
// own methods has to cast it.
QObject* NxTVWallDisplayWnd::GetWindowObject(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s ? s->GetWindow(window) : nullptr;
}

// This and the four setters after it differ only in the Pair they name; the screen handles them
// through one call. An unknown screen is ignored.
void NxTVWallDisplayWnd::SetWindowVolumeBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetWindowPair(window, NxTVWallDisplayWindow::PairAudio, on);
}

void NxTVWallDisplayWnd::SetWindowLockBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetWindowPair(window, NxTVWallDisplayWindow::PairLock, on);
}

void NxTVWallDisplayWnd::SetWindowDockBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetWindowPair(window, NxTVWallDisplayWindow::PairDock, on);
}

void NxTVWallDisplayWnd::SetWindowMeetingBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetWindowPair(window, NxTVWallDisplayWindow::PairMeeting, on);
}

void NxTVWallDisplayWnd::SetWindowTourBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetWindowPair(window, NxTVWallDisplayWindow::PairTour, on);
}

// The PTZ button is not one of the Pair values, since it opens a panel, so it has a call of its
// own.
void NxTVWallDisplayWnd::SetWindowPTZBtn(int screen, int window, bool open)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->SetWindowPTZBtn(window, open);
}

// The five status getters return false for an unknown screen, which looks the same as a button
// that is off.
bool NxTVWallDisplayWnd::GetWindowVolumeBtnStatus(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->GetWindowPair(window, NxTVWallDisplayWindow::PairAudio);
}

bool NxTVWallDisplayWnd::GetWindowLockBtnStatus(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->GetWindowPair(window, NxTVWallDisplayWindow::PairLock);
}

bool NxTVWallDisplayWnd::GetWindowDockBtnStatus(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->GetWindowPair(window, NxTVWallDisplayWindow::PairDock);
}

bool NxTVWallDisplayWnd::GetWindowMeetingBtnStatus(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->GetWindowPair(window, NxTVWallDisplayWindow::PairMeeting);
}

bool NxTVWallDisplayWnd::GetWindowTourBtnStatus(int screen, int window) const
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s && s->GetWindowPair(window, NxTVWallDisplayWindow::PairTour);
}

QWidget* NxTVWallDisplayWnd::GetWindowWidget(int screen, int window)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    return s ? s->GetWindowWidget(window) : nullptr;
}

void NxTVWallDisplayWnd::DeleteWindowWidget(int screen, int window)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->DeleteWindowWidget(window);
}

void NxTVWallDisplayWnd::HideWindowWidget(int screen, int window)
{
    if (NxTVWallDisplayScreen* s = ScreenAt(screen))
        s->HideWindowWidget(window);
}

void NxTVWallDisplayWnd::SetWindowContentText(int screen, int window, const QString& text)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    // One test covers both a missing screen and a missing window: w is null in either case.
    if (NxTVWallDisplayWindow* w = s ? s->GetWindow(window) : nullptr) {
        // The text is also set as the tool tip, so hovering shows it even where the window is too
        // small to draw it in full.
        w->setToolTip(text);
        w->SetContentText(text);
    }
}

void NxTVWallDisplayWnd::SetWindowVideoWidgetText(int screen, int window, const QString& text)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    if (NxTVWallDisplayWindow* w = s ? s->GetWindow(window) : nullptr)
        w->SetVideoWidgetText(text);
}

void NxTVWallDisplayWnd::SetWindowUpdateEnable(int screen, int window, bool enable)
{
    NxTVWallDisplayScreen* s = ScreenAt(screen);
    if (NxTVWallDisplayWindow* w = s ? s->GetWindow(window) : nullptr)
        w->SetUpdateEnable(enable);
}

// Relays: the sender must be one of this wall's screens.
#define RELAY_WINDOW_BUTTON(slot, signal)     \
    void NxTVWallDisplayWnd::slot(int window) \
    {                                         \
        const int screen = IndexOfSender();   \
        if (screen >= 0)                      \
            emit signal(screen, window);      \
    }
// Each line defines one slot that puts the sending screen's index in front of the window index. A
// signal whose sender is not in the list is dropped.
RELAY_WINDOW_BUTTON(OnWindowCloseBtnClicked, SignalWindowCloseBtnClicked)
RELAY_WINDOW_BUTTON(OnWindowVolumeBtnClicked, SignalWindowVolumeBtnClicked)
RELAY_WINDOW_BUTTON(OnWindowLockBtnClicked, SignalWindowLockBtnClicked)
RELAY_WINDOW_BUTTON(OnWindowDockBtnClicked, SignalWindowDockBtnClicked)
RELAY_WINDOW_BUTTON(OnWindowMeetingBtnClicked, SignalWindowMeetingBtnClicked)
RELAY_WINDOW_BUTTON(OnWindowTourBtnClicked, SignalWindowTourBtnClicked)
RELAY_WINDOW_BUTTON(OnWindowPTZBtnClicked, SignalWindowPTZBtnClicked)
#undef RELAY_WINDOW_BUTTON

void NxTVWallDisplayWnd::OnWindowGeoChanged(int window, StructScaleRect scale)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalWindowGeoChanged(screen, window, scale);
}

// The event is passed on by pointer and is not copied. Receivers should use it during the call and
// not keep it, as an event does not outlive its delivery.
void NxTVWallDisplayWnd::OnWindowEvent(int window, QEvent* event)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalWindowEvent(screen, window, event);
}

void NxTVWallDisplayWnd::OnScreenSelected()
{
    const int screen = IndexOfSender();
    if (screen < 0)
        return;
    // The selection is brought up to date before the signal goes out, so a receiver that calls
    // GetSelectedScreenIndex already gets the new screen.
    for (int i = 0; i < d_ptr->m_lstScreens.size(); ++i)
        d_ptr->m_lstScreens[i]->SetSelected(i == screen);
    d_ptr->m_iCurrentScreen = screen;
    emit SignalScreenSelectedChanged(screen);
}

void NxTVWallDisplayWnd::OnWindowSelectedChanged()
{
    const int screen = IndexOfSender();
    if (screen < 0)
        return;
    // Only the record of the current screen changes here; which screen counts as selected is left
    // to OnScreenSelected.
    d_ptr->m_iCurrentScreen = screen;
    emit SignalWindowSelectedChanged(screen);
}

void NxTVWallDisplayWnd::OnWindowDoubleClicked()
{
    const int screen = IndexOfSender();
    if (screen < 0)
        return;
    d_ptr->m_iCurrentScreen = screen;
    emit SignalWindowDoubleClicked(screen);
}

void NxTVWallDisplayWnd::OnDrawAreaOpenWindow(StructScaleRect scale)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalDrawAreaOpenWindow(screen, scale);
}

void NxTVWallDisplayWnd::OnScreenDropEvent(QEvent* event)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalScreenEvent(screen, event);
}

// The outgoing signal carries no index, so the sender is looked up only to ignore screens that are
// no longer in the list.
void NxTVWallDisplayWnd::OnWindowClicked()
{
    if (IndexOfSender() >= 0)
        emit SignalWindowClicked();
}

// The click position is dropped; receivers learn only which screen was clicked and must get the
// position themselves.
void NxTVWallDisplayWnd::OnRightMenu(QPoint)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalScreenRightClick(screen);
}

// The four numbers are passed through unchanged, with the screen index in front.
void NxTVWallDisplayWnd::OnWindow3DSite(int a, int b, int c, int d)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalWindow3DSite(screen, a, b, c, d);
}

void NxTVWallDisplayWnd::OnLabelEvent(int label, QEvent* event)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalLabelEvent(screen, label, event);
}

void NxTVWallDisplayWnd::OnOSDGeoChanged(int osdId, QRect rect, bool move)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalOSDGeoChanged(screen, osdId, rect, move);
}

void NxTVWallDisplayWnd::OnOSDEvent(int osdId, int eventId)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalOSDEvent(screen, osdId, eventId);
}

// Last step on the way up for a PTZ command: type, step and the stop flag pass unchanged, so a
// receiver gets the start and the stop as separate calls.
void NxTVWallDisplayWnd::OnPTZEvent(int window, int type, int step, bool stop)
{
    const int screen = IndexOfSender();
    if (screen >= 0)
        emit SignalPTZEvent(screen, window, type, step, stop);
}

void NxTVWallDisplayWnd::OnLockEvent(QString text)
{
    if (IndexOfSender() >= 0)
        emit SignalLockEvent(text);
}

void NxTVWallDisplayWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor fill = m_bLightSkin ? QColor(120, 133, 150) : QColor(41, 41, 41);
    // The pen has the fill's colour, so the rectangle shows no outline of its own.
    painter.setPen(fill);
    painter.setBrush(fill);
    painter.drawRect(rect());
    // An alpha of 50 out of 255 lets about four fifths of the background through, so one pen suits
    // both skins.
    painter.setPen(QPen(QColor(255, 255, 255, 50), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::transparent);
    // With no grid set the count is 0 and the loop does not run, so the division below never sees
    // a zero.
    for (int i = 1; i <= m_iRows; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up: 100 pixels in 3 rows
        // give 33, 66 and 100, where steps of 100 / 3 would end at 99. The last line falls on the
        // widget's far edge.
        const int y = i * height() / m_iRows;
        painter.drawLine(0, y, width(), y);
    }
    for (int j = 1; j <= m_iCols; ++j) {
        const int x = j * width() / m_iCols;
        painter.drawLine(x, 0, x, height());
    }
}

// Screens are placed by fractions of the wall and are in no layout here, so each must work out its
// pixels again when the wall changes size.
void NxTVWallDisplayWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (NxTVWallDisplayScreen* screen : d_ptr->m_lstScreens)
        screen->UpdateScreenGeometry();
}

} // namespace NXGUI
