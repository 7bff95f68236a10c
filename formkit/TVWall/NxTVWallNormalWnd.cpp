/*
 * Implements the wall on top of a graphics scene, with the position in the private part's screen
 * list serving as the screen index. AddScreen appends an item, connects it and returns that
 * position; the per-screen calls look it up again through ScreenAt, and the relay slots go the
 * other way, from sender() back to a position. The grid must be set before the first AddScreen,
 * which refuses to work without one. Zoom lives in the view's transform alone, and because the
 * eagle eye is itself a scene item, it has to be moved back to the corner after scrolling, zooming
 * or resizing.
 */
#include <formkit/TVWall/NxTVWallNormalWnd.h>

#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallNormalEagleEye.h>
#include <formkit/TVWall/NxTVWallNormalScene.h>
#include <formkit/TVWall/NxTVWallNormalScreen.h>
#include <formkit/TVWall/NxTVWallNormalWindow.h>
#include <formkit/TVWall/NxTVWallNormalWnd_p.h>
#include <formkit/base/CommonFun.h>
#include <formkit/views/NxScrollBar.h>

#include <QResizeEvent>
#include <QWheelEvent>

namespace NXGUI {

namespace {
// Each wheel notch multiplies or divides the scale by this. From 1.0 the steps are 1.5, 2.25,
// 3.38, 5.06 and 7.59; the sixth would give 11.39 and is cut to 10.
const qreal kZoomStep = 1.5;
const qreal kMaxZoom = 10.0;
const qreal kMinZoom = 1.0;
} // namespace

NxTVWallNormalWnd::NxTVWallNormalWnd(QWidget* parent) : QGraphicsView(parent), d_ptr(new NxTVWallNormalWndPrivate(this))
{
    RegisterWallMetaTypes();
    setScene(new NxTVWallNormalScene(this));
    // Must exist before the scroll bars are connected below, since OnEagleEyeAreaChanged uses the
    // pointer without a null test. addItem hands the item to the scene, which is why the
    // destructor does not delete it.
    d_ptr->m_pEagleEye = new NxTVWallNormalEagleEye();
    scene()->addItem(d_ptr->m_pEagleEye);
    connect(d_ptr->m_pEagleEye, &NxTVWallNormalEagleEye::SignalAreaChanged, this,
            &NxTVWallNormalWnd::OnEagleEyeAreaChanged);

    // The view takes ownership of the new bars and deletes the ones it had, so the connections
    // below have to come after this replacement.
    setHorizontalScrollBar(new NxHorScrollBar());
    setVerticalScrollBar(new NxVerScrollBar());
    // The bars are hidden but still hold the scroll position of the zoomed view, so their signals
    // keep working.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling moves the scene under the view and would carry the eagle eye along; every new
    // scroll value puts it back.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &NxTVWallNormalWnd::OnEagleEyeAreaChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &NxTVWallNormalWnd::OnEagleEyeAreaChanged);
    // A zoom can change the range while the value stays the same, and the view's corner then maps
    // to another scene point without a valueChanged.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &NxTVWallNormalWnd::OnEagleEyeAreaChanged);

    // Many items redrawn often.
    setRenderHint(QPainter::Antialiasing, false);
    // The view no longer saves and restores the painter around each item, so an item's paint code
    // must not rely on that.
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Keeps the scene point under the cursor in place when the transform changes, so wheelEvent
    // has no scroll position to work out.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setDragMode(QGraphicsView::NoDrag);
    CommonFun::SetStyleSheet(this, "TVWallOperateWnd", QString(), QString());
}

NxTVWallNormalWnd::~NxTVWallNormalWnd()
{
    // The list is emptied before the first delete, so that a call coming back into the wall
    // meanwhile finds no half-destroyed screen in it.
    const QList<NxTVWallNormalScreen*> screens = d_ptr->m_lstScreens;
    d_ptr->m_lstScreens.clear();
    for (NxTVWallNormalScreen* screen : screens) {
        // A dying screen must not reach the relay slots or the event filter. Deleting the item
        // also takes it out of the scene, so the scene does not delete it a second time.
        disconnect(screen, nullptr, this, nullptr);
        screen->removeEventFilter(this);
        delete screen;
    }
    // The base class destructor runs after this, so nothing it triggers may use the private part.
    delete d_ptr;
}

NxTVWallNormalScreen* NxTVWallNormalWnd::Screen(int screen) const
{
    return d_ptr->ScreenAt(screen);
}

NxTVWallNormalEagleEye* NxTVWallNormalWnd::EagleEye() const
{
    return d_ptr->m_pEagleEye;
}

// The scene and the eagle eye each hold their own copy of the counts and must be given the same
// ones. AddScreen reads the scene's copy, so this call comes first when a wall is built.
void NxTVWallNormalWnd::SetTVWallGridCount(int rows, int cols)
{
    if (auto* wallScene = qobject_cast<NxTVWallNormalScene*>(scene()))
        wallScene->SetGridCount(rows, cols);
    d_ptr->m_pEagleEye->SetGridCount(rows, cols);
}

// Gives -1 when the scene is not a wall scene; AddScreen rejects that together with an unset grid
// by testing for values of 0 or less.
int NxTVWallNormalWnd::GetRowCount() const
{
    auto* wallScene = qobject_cast<NxTVWallNormalScene*>(scene());
    return wallScene ? wallScene->GetRowCount() : -1;
}

int NxTVWallNormalWnd::GetColumnCount() const
{
    auto* wallScene = qobject_cast<NxTVWallNormalScene*>(scene());
    return wallScene ? wallScene->GetColumnCount() : -1;
}

// Screens are appended and can be removed only all together, so a returned index stays valid until
// DeleteAllScreen. Returns -1 without a scene or a usable grid, and then nothing has been created.
int NxTVWallNormalWnd::AddScreen(const StructScaleRect& scale, const QIcon& icon, const QString& title,
                                 const QVariant& userData)
{
    if (!scene())
        return -1;
    const int rows = GetRowCount();
    const int cols = GetColumnCount();
    if (rows <= 0 || cols <= 0) {
        qWarning("---NXGUI--- NxTVWallNormalWnd::AddScreen: iRows = %d, iCols = %d", rows, cols);
        return -1;
    }
    // The screen's own row and column counts are worked out here from the wall's grid and the
    // rectangle's edges, so a grid set later does not pass through this step again.
    auto* screen = new NxTVWallNormalScreen(this, SplitCount(rows, scale.dTop, scale.dBottom),
                                            SplitCount(cols, scale.dLeft, scale.dRight));
    // SetWindowTitleShow reaches screens already in the list; a new one picks up the stored
    // setting here.
    screen->SetWindowTitleShow(d_ptr->m_bWindowTitleShow);
    screen->SetScale(scale);
    screen->SetIcon(icon);
    screen->SetTitle(title);
    screen->SetUserData(userData);
    screen->SetFreeMode(scale.bInteractive);
    // The scene owns the item from here on. The setters above run before the connections below, so
    // a signal raised during set-up is not relayed with an index of -1.
    scene()->addItem(screen);

    using S = NxTVWallNormalScreen;
    using W = NxTVWallNormalWnd;
    // The screen's signals do not say which screen they come from; the slots find out through
    // sender(), so these have to stay direct connections to slots of this class.
    connect(screen, &S::SignalCloseBtnClicked, this, &W::OnScreenCloseBtnClicked);
    connect(screen, &S::SignalWindowCloseBtnClicked, this, &W::OnWindowCloseBtnClicked);
    connect(screen, &S::SignalWindowVolumeBtnClicked, this, &W::OnWindowVolumeBtnClicked);
    connect(screen, &S::SignalWindowGeoChanged, this, &W::OnWindowGeoChanged);
    connect(screen, &S::SignalWindowEvent, this, &W::OnWindowEvent);
    connect(screen, &S::SignalSelected, this, &W::OnScreenSelected);
    connect(screen, &S::SignalWindowSelectedChanged, this, &W::OnWindowSelectedChanged);
    connect(screen, &S::SignalWindowDoubleClicked, this, &W::OnWindowDoubleClicked);
    connect(screen, &S::SignalDrawAreaOpenWindow, this, &W::OnDrawAreaOpenWindow);
    d_ptr->m_lstScreens.append(screen);
    // Counted after the append, so the screen at index 0 reads "Screen 1".
    screen->SetContentText(QString("%1 %2").arg(tr("Screen")).arg(d_ptr->m_lstScreens.size()));
    // Installed after the append, so eventFilter can already find the screen's index.
    screen->installEventFilter(this);
    return d_ptr->m_lstScreens.size() - 1;
}

int NxTVWallNormalWnd::AddScreen(const StructScaleRect& scale, const QVariant& userData)
{
    return AddScreen(scale, QIcon(), QString(), userData);
}

bool NxTVWallNormalWnd::DeleteAllScreen()
{
    if (!scene())
        return false;
    // Work goes on over a copy while the real list is already empty: whatever asks the wall during
    // the loop sees no screens, and ScreenAt gives null for each old index.
    const QList<NxTVWallNormalScreen*> screens = d_ptr->m_lstScreens;
    d_ptr->m_lstScreens.clear();
    for (NxTVWallNormalScreen* screen : screens) {
        // The caller may be inside one of this screen's signals: hidden, it
        // takes no more events, and the scene still owns it until it goes.
        disconnect(screen, nullptr, this, nullptr);
        // The filter comes off before the screen is deselected and hidden, so the events of its
        // removal are not reported as SignalScreenEvent.
        screen->removeEventFilter(this);
        screen->setSelected(false);
        screen->hide();
        screen->deleteLater();
    }
    // A reloaded wall reports its first selection again.
    d_ptr->m_iCurrentScreen = -1;
    return true;
}

int NxTVWallNormalWnd::GetScreenCount() const
{
    return d_ptr->m_lstScreens.size();
}

// Takes the first match in list order: with screens 1 and 3 both holding a selection, the answer
// is 1. The calls for selected and unselected windows build on this and so cover that one screen.
int NxTVWallNormalWnd::GetSelectedScreenIndex() const
{
    for (int i = 0; i < d_ptr->m_lstScreens.size(); ++i)
        if (d_ptr->m_lstScreens.at(i)->HasSelection())
            return i;
    return -1;
}

// An unknown index leaves the present selection alone, because the lookup comes before the
// clearing.
void NxTVWallNormalWnd::SetSelectedScreenIndex(int index)
{
    NxTVWallNormalScreen* screen = d_ptr->ScreenAt(index);
    if (!screen || !scene())
        return;
    scene()->clearSelection();
    screen->setSelected(true);
}

// Stored as well as applied, since AddScreen reads the stored value for screens made later.
void NxTVWallNormalWnd::SetWindowTitleShow(bool show)
{
    d_ptr->m_bWindowTitleShow = show;
    for (NxTVWallNormalScreen* screen : d_ptr->m_lstScreens)
        screen->SetWindowTitleShow(show);
}

void NxTVWallNormalWnd::SetAudioBtnVisible(bool visible)
{
    m_bShowAudioBtn = visible;
}

// Changing to single selection drops the windows selected so far in the screen
// GetSelectedScreenIndex finds, as there may be more than one. With no selected screen,
// ScreenAt(-1) gives null and nothing is cleared.
void NxTVWallNormalWnd::SetWindowSelectionMode(SelectionMode mode)
{
    d_ptr->m_eSelectionMode = mode;
    if (mode != SingleSelection)
        return;
    if (NxTVWallNormalScreen* screen = d_ptr->ScreenAt(GetSelectedScreenIndex()))
        screen->ClearWindowSelection();
}

NxTVWallNormalWnd::SelectionMode NxTVWallNormalWnd::GetWindowSelectionMode() const
{
    return d_ptr->m_eSelectionMode;
}

void NxTVWallNormalWnd::SetWindowDragDropModes(DragDropModes) {}

NxTVWallNormalWnd::DragDropModes NxTVWallNormalWnd::GetWindowDragDropModes() const
{
    return d_ptr->m_eDragDropModes;
}

QList<int> NxTVWallNormalWnd::GetSelectedWindowIndexs() const
{
    NxTVWallNormalScreen* screen = d_ptr->ScreenAt(GetSelectedScreenIndex());
    return screen ? screen->GetSelectedWindowIndexs() : QList<int>();
}

QList<int> NxTVWallNormalWnd::GetUnSelectedWindowIndexs() const
{
    NxTVWallNormalScreen* screen = d_ptr->ScreenAt(GetSelectedScreenIndex());
    return screen ? screen->GetUnSelectedWindowIndexs() : QList<int>();
}

void NxTVWallNormalWnd::DeleteAllWindows()
{
    for (NxTVWallNormalScreen* screen : d_ptr->m_lstScreens)
        screen->DeleteAllWindows();
}

// The identity transform is also the lowest zoom wheelEvent allows. As the zoom is stored nowhere
// else, resetting the transform is enough for the next wheel step to start from 1.
void NxTVWallNormalWnd::RecoverEagleEye()
{
    setTransform(QTransform());
    d_ptr->m_pEagleEye->Recover();
}

// The per-screen calls from here on share one pattern: an index outside the list makes a setter do
// nothing and a getter return a neutral value, without any message.
void NxTVWallNormalWnd::SetScreenUserData(int screen, const QVariant& data)
{
    if (NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen))
        s->SetUserData(data);
}

QVariant NxTVWallNormalWnd::GetScreenUserData(int screen) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetUserData() : QVariant();
}

// When the index is unknown, false comes back and scale keeps what the caller put in it.
bool NxTVWallNormalWnd::GetScreenScale(int screen, StructScaleRect& scale) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetScale(scale) : false;
}

bool NxTVWallNormalWnd::SetScreenTitle(int screen, const QString& title)
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    if (!s)
        return false;
    s->SetTitle(title);
    return true;
}

bool NxTVWallNormalWnd::SetScreenContentText(int screen, const QString& text)
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    if (!s)
        return false;
    s->SetContentText(text);
    return true;
}

void NxTVWallNormalWnd::SetScreenFreeMode(int screen, bool free)
{
    if (NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen))
        s->SetFreeMode(free);
}

bool NxTVWallNormalWnd::IsScreenFreeMode(int screen) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->IsFreeMode() : false;
}

// The window number returned is the screen's own, so a window is identified by screen and window
// index together; -1 means there is no such screen. The audio button setting is read at this
// moment.
int NxTVWallNormalWnd::OpenWindow(int screen, const StructScaleRect& scale, const QVariant& userData)
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->OpenWindow(scale, userData, m_bShowAudioBtn) : -1;
}

bool NxTVWallNormalWnd::DeleteWindow(int screen, int window)
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->DeleteWindow(window) : false;
}

void NxTVWallNormalWnd::DeleteAllWindows(int screen)
{
    if (NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen))
        s->DeleteAllWindows();
}

int NxTVWallNormalWnd::GetWindowCount(int screen) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetWindowCount() : 0;
}

QList<int> NxTVWallNormalWnd::GetAllWindowIndexs(int screen) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetAllWindowIndexs() : QList<int>();
}

void NxTVWallNormalWnd::SetSelectedWindowIndexs(int screen, int window, bool select)
{
    if (NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen))
        s->SetSelectedWindowIndex(window, select);
}

bool NxTVWallNormalWnd::SetWindowScale(int screen, int window, const StructScaleRect& scale)
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->SetWindowScale(window, scale) : false;
}

bool NxTVWallNormalWnd::GetWindowScale(int screen, int window, StructScaleRect& scale) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetWindowScale(window, scale) : false;
}

bool NxTVWallNormalWnd::SetWindowZValue(int screen, int window, double z, bool renumber)
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->SetWindowZValue(window, z, renumber) : false;
}

double NxTVWallNormalWnd::GetWindowZValue(int screen, int window) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetWindowZValue(window) : -1.0;
}

// An unknown screen gives 1.0 here but -1.0 in GetWindowZValue, so the two results cannot be
// tested for failure in the same way.
double NxTVWallNormalWnd::GetMaxWindowZValue(int screen) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetMaxWindowZValue() : 1.0;
}

void NxTVWallNormalWnd::SetWindowUserData(int screen, int window, const QVariant& data)
{
    if (NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen))
        s->SetWindowUserData(window, data);
}

QVariant NxTVWallNormalWnd::GetWindowUserData(int screen, int window) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetWindowUserData(window) : QVariant();
}

void NxTVWallNormalWnd::SetWindowVolumeBtn(int screen, int window, bool on)
{
    if (NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen))
        s->SetWindowVolumeBtn(window, on);
}

bool NxTVWallNormalWnd::GetWindowVolumeBtnStatus(int screen, int window) const
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    return s ? s->GetWindowVolumeBtnStatus(window) : false;
}

void NxTVWallNormalWnd::SetWindowContentText(int screen, int window, const QString& text)
{
    NxTVWallNormalScreen* s = d_ptr->ScreenAt(screen);
    NxTVWallNormalWindow* w = s ? s->GetWindow(window) : nullptr;
    if (!w)
        return;
    w->setToolTip(text);
    w->SetContentText(text);
}

// sender() is set only while a slot runs because of a signal. Called directly, the relay slots
// below get -1 and emit nothing, as they do for a screen no longer in the list.
int NxTVWallNormalWnd::IndexOfSenderScreen() const
{
    auto* screen = qobject_cast<NxTVWallNormalScreen*>(sender());
    return screen ? d_ptr->m_lstScreens.indexOf(screen) : -1;
}

void NxTVWallNormalWnd::OnScreenCloseBtnClicked()
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalScreenCloseBtnClicked(index);
}

void NxTVWallNormalWnd::OnWindowCloseBtnClicked(int iWindow)
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalWindowCloseBtnClicked(index, iWindow);
}

void NxTVWallNormalWnd::OnWindowVolumeBtnClicked(int iWindow)
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalWindowVolumeBtnClicked(index, iWindow);
}

void NxTVWallNormalWnd::OnWindowGeoChanged(int iWindow, StructScaleRect struScale)
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalWindowGeoChanged(index, iWindow, struScale);
}

// The event is passed on as a bare pointer, so a listener should use it during the signal and not
// keep it.
void NxTVWallNormalWnd::OnWindowEvent(int iWindow, QEvent* pEvent)
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalWindowEvent(index, iWindow, pEvent);
}

// Reports changes only: selecting screen 2 twice in a row emits once. DeleteAllScreen resets the
// remembered index, so index 0 of a refilled wall is reported afresh.
void NxTVWallNormalWnd::OnScreenSelected()
{
    const int index = IndexOfSenderScreen();
    if (index < 0 || index == d_ptr->m_iCurrentScreen)
        return;
    d_ptr->m_iCurrentScreen = index;
    emit SignalScreenSelectedChanged(index);
}

void NxTVWallNormalWnd::OnWindowSelectedChanged()
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalWindowSelectedChanged(index);
}

void NxTVWallNormalWnd::OnDrawAreaOpenWindow(StructScaleRect struScale)
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalDrawAreaOpenWindow(index, struScale);
}

void NxTVWallNormalWnd::OnWindowDoubleClicked()
{
    const int index = IndexOfSenderScreen();
    if (index >= 0)
        emit SignalWindowDoubleClicked(index);
}

// Counts back from the last pixel of the view: with a width of 800 and an eagle eye 200 wide, 799
// - 200 + 1 gives x = 600, so it covers pixels 600 to 799. mapToScene then brings in the current
// zoom and scroll position.
QPointF NxTVWallNormalWnd::EagleEyeScenePos() const
{
    const QRectF own = d_ptr->m_pEagleEye->boundingRect();
    const qreal right = width() - 1;
    const qreal bottom = height() - 1;
    return mapToScene(QPoint(int(right - own.width() + 1.0), int(bottom - own.height() + 1.0)));
}

void NxTVWallNormalWnd::OnEagleEyeAreaChanged()
{
    d_ptr->m_pEagleEye->setPos(EagleEyeScenePos());
}

// Returning false lets the event go on to the screen; the filter merely reports it.
bool NxTVWallNormalWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* screen = qobject_cast<NxTVWallNormalScreen*>(watched))
        emit SignalScreenEvent(d_ptr->m_lstScreens.indexOf(screen), event);
    return false;
}

void NxTVWallNormalWnd::wheelEvent(QWheelEvent* event)
{
    // Both points are in scene coordinates. The eagle eye reaches to the bottom-right corner, so
    // being right of and below its top-left corner is enough to be over it, and the wheel does not
    // zoom there.
    const QPointF p = mapToScene(event->position().toPoint());
    const QPointF e = EagleEyeScenePos();
    if (p.x() >= e.x() && p.y() >= e.y()) {
        event->ignore();
        return;
    }
    QTransform t = transform();
    if (event->angleDelta().y() > 0) {
        t.scale(kZoomStep, kZoomStep);
        // Caps the two scale factors one by one and copies the other elements unchanged; setMatrix
        // has no way to set just two.
        t.setMatrix(std::min(t.m11(), kMaxZoom), t.m12(), t.m13(), t.m21(), std::min(t.m22(), kMaxZoom), t.m23(),
                    t.m31(), t.m32(), t.m33());
    } else {
        t.scale(1 / kZoomStep, 1 / kZoomStep);
        t.setMatrix(std::max(t.m11(), kMinZoom), t.m12(), t.m13(), t.m21(), std::max(t.m22(), kMinZoom), t.m23(),
                    t.m31(), t.m32(), t.m33());
    }
    // Replaces the transform instead of multiplying it in, since t already starts from the current
    // one. The base class handler is not called, so the wheel does not scroll as well.
    setTransform(t, false);
}

void NxTVWallNormalWnd::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (!scene())
        return;
    // The scene is made as large as the viewport, so at zoom 1 it fits exactly with nothing to
    // scroll, and one scene unit is one pixel.
    scene()->setSceneRect(QRectF(QPointF(0, 0), viewport()->contentsRect().size()));
    OnEagleEyeAreaChanged();
}

} // namespace NXGUI
