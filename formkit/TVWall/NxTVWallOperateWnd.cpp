/*
 * Offers one interface over two interchangeable wall drawings, of which SetShowMode creates one
 * and retires the other. NormalWnd and DisplayWnd return a drawing only in its own mode, so each
 * call tries them in turn and otherwise falls back to a neutral value; the drawings' signals are
 * connected straight to the facade's own. In mode 0 the drawing does its own zooming. In mode 1
 * the facade zooms by making the wall widget larger than itself and shifting it by the offsets
 * kept in the private part, and each change there runs through clamping, moving and then updating
 * the eagle eye.
 */
#include <formkit/TVWall/NxTVWallOperateWnd.h>

#include <formkit/TVWall/NxTVWallDisplayEagleEye.h>
#include <formkit/TVWall/NxTVWallDisplayScreen.h>
#include <formkit/TVWall/NxTVWallDisplayWnd.h>
#include <formkit/TVWall/NxTVWallNormalWnd.h>
#include <formkit/TVWall/NxTVWallOperateWnd_p.h>
#include <formkit/base/CommonFun.h>

#include <QWheelEvent>

namespace NXGUI {

namespace {
const float kZoomStep = 1.5f;
const float kMaxZoom = 10.0f;

int Round(float v)
{
    return int(v + 0.5f);
}
} // namespace

// Has no parent, so the facade's destructor deletes it by hand.
NxTVWallOperateWndPrivate::NxTVWallOperateWndPrivate(NxTVWallOperateWnd* q) : QObject(nullptr), q_ptr(q) {}

// Tests the mode as well as returning the pointer: at most one of the two accessors is non-null,
// and in a mode other than 0 or 1 both are null even if a drawing still exists.
NxTVWallDisplayWnd* NxTVWallOperateWndPrivate::DisplayWnd() const
{
    return m_iShowMode == 1 ? m_pDisplayWnd : nullptr;
}

NxTVWallNormalWnd* NxTVWallOperateWndPrivate::NormalWnd() const
{
    return m_iShowMode == 0 ? m_pNormalWnd : nullptr;
}

// Takes a drawing or the eagle eye out of use; null is accepted, so SetShowMode need not check.
// The caller must clear its own pointer afterwards.
void NxTVWallOperateWndPrivate::Retire(QWidget* drawing)
{
    if (!drawing)
        return;
    drawing->removeEventFilter(this);
    // Cut off from the facade at once, so nothing it still emits before its deletion is relayed.
    QObject::disconnect(drawing, nullptr, q_ptr, nullptr);
    drawing->hide();
    // Deletion waits for the event loop, because the mode may be switched from within one of this
    // widget's own signals.
    drawing->deleteLater();
}

// Keeps the wall between the facade's width and ten times that. With a base of 800, 600 becomes
// 800 and 9000 becomes 8000. A base of 0 skips the upper limit and so avoids dividing by zero.
float NxTVWallOperateWndPrivate::ClampWidth(float v) const
{
    if (v < m_fBaseWidth)
        return m_fBaseWidth;
    if (m_fBaseWidth > 0 && v / m_fBaseWidth > kMaxZoom)
        return kMaxZoom * m_fBaseWidth;
    return v;
}

// The same limits as ClampWidth, against the facade's height.
float NxTVWallOperateWndPrivate::ClampHeight(float v) const
{
    if (v < m_fBaseHeight)
        return m_fBaseHeight;
    if (m_fBaseHeight > 0 && v / m_fBaseHeight > kMaxZoom)
        return kMaxZoom * m_fBaseHeight;
    return v;
}

// Keeps the wall covering the facade from side to side. A positive offset would open a gap at the
// left. With a base of 800 and a wall of 1200, an offset of -500 would end the wall at 700, so it
// becomes -400. This works because size has been through ClampWidth and is not below the base.
float NxTVWallOperateWndPrivate::ClampOffsetX(float size, float offset) const
{
    if (offset > 0)
        return 0;
    if (m_fBaseWidth > size + offset)
        return m_fBaseWidth - size;
    return offset;
}

// The vertical counterpart: no gap at the top or at the bottom.
float NxTVWallOperateWndPrivate::ClampOffsetY(float size, float offset) const
{
    if (offset > 0)
        return 0;
    if (m_fBaseHeight > size + offset)
        return m_fBaseHeight - size;
    return offset;
}

// The offsets themselves stay unrounded, so later zoom steps go on from the exact values and not
// from whole pixels. Callers must have made sure that the display wall exists.
void NxTVWallOperateWndPrivate::MoveWallToOffsets()
{
    m_pDisplayWnd->move(Round(m_fOffsetX), Round(m_fOffsetY));
}

// Turns pixels into fractions of the wall. With a base of 800, a wall of 1200 and an offset of
// -400, the visible part starts at 0.33 and is 0.67 wide. Nothing happens without a wall or while
// it has no area to divide by.
void NxTVWallOperateWndPrivate::UpdateEagleEye()
{
    if (!m_pEagleEye || !m_pDisplayWnd)
        return;
    const float w = m_pDisplayWnd->width();
    const float h = m_pDisplayWnd->height();
    if (w <= 0 || h <= 0)
        return;
    m_pEagleEye->SetArea(-m_fOffsetX / w, -m_fOffsetY / h, m_fBaseWidth / w, m_fBaseHeight / h);
    m_pEagleEye->update();
}

// Positioned from the facade's size and not from the wall's, so the eagle eye stays where it is
// while the wall grows and shifts beneath it.
void NxTVWallOperateWndPrivate::PlaceEagleEye()
{
    if (!m_pEagleEye)
        return;
    // Clear of the corner of a window in the wall's corner, which takes a
    // drag that far inside it.
    const int inset = int(NxTVWallDisplayScreen::kBorderMargin) + 2;
    m_pEagleEye->move(int(m_fBaseWidth - m_pEagleEye->width()) - inset,
                      int(m_fBaseHeight - m_pEagleEye->height()) - inset);
    // Keeps it above its sibling widgets, the wall among them.
    m_pEagleEye->raise();
}

// Sits on the display wall and takes wheel events before the wall sees them. With zooming switched
// off, or for other events, the wall handles them as usual.
bool NxTVWallOperateWndPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bWheelZoom && watched == m_pDisplayWnd && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A purely horizontal wheel movement has a y of 0 and goes on to the wall.
        if (wheel->angleDelta().y() != 0) {
            // The slot is looked up by its name at run time, so renaming OnWheelEvent or changing
            // its parameter types breaks the zoom without a compile error. The position is
            // relative to the wall, as the slot expects.
            QMetaObject::invokeMethod(q_ptr, "OnWheelEvent", Q_ARG(int, wheel->angleDelta().y()),
                                      Q_ARG(QPoint, wheel->position().toPoint()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Makes no drawing; SetShowMode does that, and it has to be called before screens can be added.
NxTVWallOperateWnd::NxTVWallOperateWnd(QWidget* parent) : QWidget(parent), d_ptr(new NxTVWallOperateWndPrivate(this))
{
    RegisterWallMetaTypes();
    CommonFun::SetStyleSheet(this, "TVWallOperateWnd");
}

// The private part is the wall's event filter and is deleted here, while the drawings are child
// widgets that live until the base class destructor. The filter therefore comes off first.
NxTVWallOperateWnd::~NxTVWallOperateWnd()
{
    if (d_ptr->m_pDisplayWnd)
        d_ptr->m_pDisplayWnd->removeEventFilter(d_ptr);
    // The drawing goes with the facade's children, after this part of the
    // facade is gone: it must not reach the facade's signals any more.
    if (d_ptr->m_pNormalWnd)
        disconnect(d_ptr->m_pNormalWnd, nullptr, this, nullptr);
    delete d_ptr;
}

int NxTVWallOperateWnd::GetShowMode() const
{
    return d_ptr->m_iShowMode;
}

// Setting the current mode again keeps the drawing with its screens. A real change starts with a
// new drawing to which nothing is copied, so the grid, the screens and the settings have to be
// given again by the caller. A mode other than 0 or 1 is stored too, and the calls below then give
// their fallback values.
void NxTVWallOperateWnd::SetShowMode(int mode)
{
    d_ptr->m_iShowMode = mode;
    if (mode == 0) {
        d_ptr->Retire(d_ptr->m_pDisplayWnd);
        d_ptr->Retire(d_ptr->m_pEagleEye);
        // Cleared at once, since the retired widgets are still alive for a while but must no
        // longer be used.
        d_ptr->m_pDisplayWnd = nullptr;
        d_ptr->m_pEagleEye = nullptr;
        if (d_ptr->m_pNormalWnd)
            return;
        auto* normal = new NxTVWallNormalWnd(this);
        d_ptr->m_pNormalWnd = normal;
        using N = NxTVWallNormalWnd;
        using F = NxTVWallOperateWnd;
        // Signals are connected to signals, so the facade emits the same arguments without a slot
        // in between.
        connect(normal, &N::SignalScreenEvent, this, &F::SignalScreenEvent);
        connect(normal, &N::SignalScreenSelectedChanged, this, &F::SignalScreenSelectedChanged);
        connect(normal, &N::SignalScreenCloseBtnClicked, this, &F::SignalScreenCloseBtnClicked);
        connect(normal, &N::SignalWindowEvent, this, &F::SignalWindowEvent);
        connect(normal, &N::SignalWindowSelectedChanged, this, &F::SignalWindowSelectedChanged);
        connect(normal, &N::SignalWindowCloseBtnClicked, this, &F::SignalWindowCloseBtnClicked);
        connect(normal, &N::SignalWindowVolumeBtnClicked, this, &F::SignalWindowVolumeBtnClicked);
        connect(normal, &N::SignalWindowGeoChanged, this, &F::SignalWindowGeoChanged);
        connect(normal, &N::SignalDrawAreaOpenWindow, this, &F::SignalDrawAreaOpenWindow);
        // No layout manages the drawing; its size is set here and then kept up by resizeEvent.
        normal->setGeometry(0, 0, width(), height());
        // A child widget created after its parent has been shown stays hidden until it is shown
        // itself.
        normal->show();
        return;
    }
    if (mode != 1)
        return;
    d_ptr->Retire(d_ptr->m_pNormalWnd);
    d_ptr->m_pNormalWnd = nullptr;
    if (d_ptr->m_pDisplayWnd)
        return;

    auto* wall = new NxTVWallDisplayWnd(this);
    d_ptr->m_pDisplayWnd = wall;
    using W = NxTVWallDisplayWnd;
    using F = NxTVWallOperateWnd;
    connect(wall, &W::SignalScreenEvent, this, &F::SignalScreenEvent);
    connect(wall, &W::SignalScreenSelectedChanged, this, &F::SignalScreenSelectedChanged);
    connect(wall, &W::SignalScreenCloseBtnClicked, this, &F::SignalScreenCloseBtnClicked);
    connect(wall, &W::SignalWindowEvent, this, &F::SignalWindowEvent);
    connect(wall, &W::SignalWindowSelectedChanged, this, &F::SignalWindowSelectedChanged);
    connect(wall, &W::SignalWindowCloseBtnClicked, this, &F::SignalWindowCloseBtnClicked);
    connect(wall, &W::SignalWindowVolumeBtnClicked, this, &F::SignalWindowVolumeBtnClicked);
    connect(wall, &W::SignalWindowLockBtnClicked, this, &F::SignalWindowLockBtnClicked);
    connect(wall, &W::SignalWindowDockBtnClicked, this, &F::SignalWindowDockBtnClicked);
    connect(wall, &W::SignalWindowMeetingBtnClicked, this, &F::SignalWindowMeetingBtnClicked);
    connect(wall, &W::SignalWindowTourBtnClicked, this, &F::SignalWindowTourBtnClicked);
    connect(wall, &W::SignalWindowPTZBtnClicked, this, &F::SignalWindowPTZBtnClicked);
    connect(wall, &W::SignalWindowGeoChanged, this, &F::SignalWindowGeoChanged);
    connect(wall, &W::SignalDrawAreaOpenWindow, this, &F::SignalDrawAreaOpenWindow);
    connect(wall, &W::SignalWindowDoubleClicked, this, &F::SignalWindowDoubleClicked);
    connect(wall, &W::SignalWindowClicked, this, &F::SignalWindowClicked);
    connect(wall, &W::SignalScreenRightClick, this, &F::SignalScreenRightClick);
    connect(wall, &W::SignalWindow3DSite, this, &F::SignalWindow3DSite);
    connect(wall, &W::SignalLabelEvent, this, &F::SignalLabelEvent);
    connect(wall, &W::SignalOSDGeoChanged, this, &F::SignalOSDGeoChanged);
    connect(wall, &W::SignalOSDEvent, this, &F::SignalOSDEvent);
    connect(wall, &W::SignalPTZEvent, this, &F::SignalPTZEvent);
    connect(wall, &W::SignalLockEvent, this, &F::SignalLockEvent);
    // The wheel is handled through this filter because the wall covers the facade and gets the
    // wheel events first.
    wall->installEventFilter(d_ptr);

    // A new wall starts unzoomed over the whole facade.
    d_ptr->m_fOffsetX = 0;
    d_ptr->m_fOffsetY = 0;
    // The base size is the facade's own size, which is the wall's size at zoom 1. The zoom factor
    // is not stored: it is the wall's size divided by this.
    d_ptr->m_fBaseWidth = width();
    d_ptr->m_fBaseHeight = height();
    wall->setGeometry(0, 0, width(), height());
    wall->show();

    // Made after the base size and the wall's geometry are set, because placing it needs the first
    // and computing its area needs both.
    auto* eagle = new NxTVWallDisplayEagleEye(this);
    d_ptr->m_pEagleEye = eagle;
    connect(eagle, &NxTVWallDisplayEagleEye::SignalAreaChanged, this, &F::OnEagleEyeAreaChanged);
    connect(eagle, &NxTVWallDisplayEagleEye::SignalLocated, this, &F::OnEagleEyeLocated);
    eagle->show();
    d_ptr->PlaceEagleEye();
    d_ptr->UpdateEagleEye();
}

// In mode 1 the zoom factor survives a resize. If the facade goes from 800 to 1000 wide with a
// wall of 1200, the ratio is 1.25 and the wall becomes 1500, still 1.5 times the facade.
void NxTVWallOperateWnd::resizeEvent(QResizeEvent*)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->resize(width(), height());
        return;
    }
    if (d_ptr->m_iShowMode != 1 || !d_ptr->m_pDisplayWnd)
        return;
    NxTVWallOperateWndPrivate* d = d_ptr;
    const float w = width();
    const float h = height();
    // Must be read before the base is overwritten below. A base of 0 gives a ratio of 1, and
    // ClampWidth then lifts an empty wall to the facade's new size.
    const float sx = d->m_fBaseWidth > 0 ? w / d->m_fBaseWidth : 1.0f;
    const float sy = d->m_fBaseHeight > 0 ? h / d->m_fBaseHeight : 1.0f;
    d->m_fBaseWidth = w;
    d->m_fBaseHeight = h;
    // The clamps compare with the new base, which is why it is stored before this line.
    const int wallWidth = Round(d->ClampWidth(d->m_pDisplayWnd->width() * sx));
    const int wallHeight = Round(d->ClampHeight(d->m_pDisplayWnd->height() * sy));
    d->m_pDisplayWnd->resize(wallWidth, wallHeight);
    // Offsets are kept in pixels and only pulled back where the resized wall would leave a gap: an
    // offset of -400 stays if the wall is 1500 and the facade 1000, since 1100 still covers it.
    d->m_fOffsetX = d->ClampOffsetX(wallWidth, d->m_fOffsetX);
    d->m_fOffsetY = d->ClampOffsetY(wallHeight, d->m_fOffsetY);
    d->MoveWallToOffsets();
    // The overview stays in the corner and follows the visible part.
    d->PlaceEagleEye();
    d->UpdateEagleEye();
}

// Read by the event filter in mode 1; the wheel zoom of mode 0 does not look at it.
void NxTVWallOperateWnd::SetWheelZoom(bool enabled)
{
    d_ptr->m_bWheelZoom = enabled;
}

// Zooms the display wall around the cursor. With a wall of 800 at offset 0 and the cursor at 400,
// the wall grows to 1200 and the offset becomes 0 - 400 * 0.5 = -200; the point under the cursor
// is now at 600 in the wall and still at 400 in the facade.
void NxTVWallOperateWnd::OnWheelEvent(int delta, QPoint pos)
{
    NxTVWallOperateWndPrivate* d = d_ptr;
    NxTVWallDisplayWnd* wall = d->DisplayWnd();
    if (!wall)
        return;
    const float W = wall->width();
    const float H = wall->height();
    // Nothing to zoom before the facade and the wall have an area.
    if (W <= 0 || H <= 0 || d->m_fBaseWidth <= 0 || d->m_fBaseHeight <= 0)
        return;
    // The cursor's place as a fraction of the wall, taken before the resize, since it is the same
    // spot of the picture at both sizes.
    const float fx = pos.x() / W;
    const float fy = pos.y() / H;
    const float factor = delta > 0 ? kZoomStep : 1.0f / kZoomStep;
    wall->resize(Round(d->ClampWidth(W * factor)), Round(d->ClampHeight(H * factor)));
    // Read back from the widget, because clamping and rounding may have given another size than
    // asked for. At a zoom limit the size does not change, so the offset does not move either.
    const float W2 = wall->width();
    const float H2 = wall->height();
    // Near an edge the clamp wins over the cursor: the wall keeps covering the facade and the
    // point under the cursor may shift.
    d->m_fOffsetX = d->ClampOffsetX(W2, d->m_fOffsetX - (W2 - W) * fx);
    d->m_fOffsetY = d->ClampOffsetY(H2, d->m_fOffsetY - (H2 - H) * fy);
    d->MoveWallToOffsets();
    d->UpdateEagleEye();
}

// Works out the position again from the eagle eye's present size, so its bottom-right corner stays
// put if that size has changed.
void NxTVWallOperateWnd::OnEagleEyeAreaChanged()
{
    if (d_ptr->DisplayWnd())
        d_ptr->PlaceEagleEye();
}

// Takes the wall point, as fractions, that should come to the facade's top-left corner. With a
// wall of 1200 over a facade of 800, 0.5 asks for -600, which is clamped to -400.
void NxTVWallOperateWnd::OnEagleEyeLocated(float fX, float fY)
{
    NxTVWallOperateWndPrivate* d = d_ptr;
    NxTVWallDisplayWnd* wall = d->DisplayWnd();
    if (!wall || wall->width() <= 0 || wall->height() <= 0)
        return;
    const float W = wall->width();
    const float H = wall->height();
    d->m_fOffsetX = d->ClampOffsetX(W, -W * fX);
    d->m_fOffsetY = d->ClampOffsetY(H, -H * fY);
    d->MoveWallToOffsets();
    // Sends the clamped position back, so the eagle eye shows where the wall really ended up and
    // not what was asked for.
    d->UpdateEagleEye();
}

// The pattern of the forwarding calls below: the mode 0 drawing is asked first, then the mode 1
// drawing, and without either the fallback is returned, here -1 for no screen.
int NxTVWallOperateWnd::AddScreen(const StructScaleRect& scale, const QVariant& userData)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->AddScreen(scale, userData);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->AddScreen(scale, userData) : -1;
}

int NxTVWallOperateWnd::AddScreen(const StructScaleRect& scale, const QIcon& icon, const QString& title,
                                  const QVariant& userData)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->AddScreen(scale, icon, title, userData);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->AddScreen(scale, icon, title, userData) : -1;
}

bool NxTVWallOperateWnd::DeleteAllScreen()
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->DeleteAllScreen();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->DeleteAllScreen() : false;
}

int NxTVWallOperateWnd::GetScreenCount() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetScreenCount();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetScreenCount() : 0;
}

// In mode 1 the eagle eye belongs to the facade and has to be told separately; the mode 0 drawing
// passes the counts to its own. SetShowMode creates the wall and the eagle eye together, so a wall
// implies an eagle eye.
void NxTVWallOperateWnd::SetTVWallGridCount(int rows, int cols)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetTVWallGridCount(rows, cols);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd()) {
        wall->SetTVWallGridCount(rows, cols);
        d_ptr->m_pEagleEye->SetGridCount(rows, cols);
    }
}

// Gives 0 without a drawing, while the mode 0 drawing itself answers -1 if it has no wall scene;
// test for values above 0.
int NxTVWallOperateWnd::GetRowCount() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetRowCount();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetRowCount() : 0;
}

int NxTVWallOperateWnd::GetColumnCount() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetColumnCount();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetColumnCount() : 0;
}

// In the drawing's own coordinates, so it starts at 0, 0 in both modes. In mode 1 it grows with
// the zoom, for instance to 1200 wide over a facade of 800; in mode 0 it stays at the view's size,
// because the zoom there is in the transform.
QRect NxTVWallOperateWnd::GetTVWallRect() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->rect();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->rect() : QRect();
}

// Without a drawing the result is false and scale is not written.
bool NxTVWallOperateWnd::GetScreenScale(int screen, StructScaleRect& scale) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetScreenScale(screen, scale);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetScreenScale(screen, scale) : false;
}

bool NxTVWallOperateWnd::SetScreenTitle(int screen, const QString& title)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->SetScreenTitle(screen, title);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->SetScreenTitle(screen, title) : false;
}

bool NxTVWallOperateWnd::SetScreenContentText(int screen, const QString& text)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->SetScreenContentText(screen, text);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->SetScreenContentText(screen, text) : false;
}

void NxTVWallOperateWnd::SetScreenUserData(int screen, const QVariant& data)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetScreenUserData(screen, data);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetScreenUserData(screen, data);
}

QVariant NxTVWallOperateWnd::GetScreenUserData(int screen) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetScreenUserData(screen);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetScreenUserData(screen) : QVariant();
}

// -1 stands for no selected screen in mode 0 and also for no drawing.
int NxTVWallOperateWnd::GetSelectedScreenIndex() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetSelectedScreenIndex();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetSelectedScreenIndex() : -1;
}

void NxTVWallOperateWnd::SetSelectedScreenIndex(int screen)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetSelectedScreenIndex(screen);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetSelectedScreenIndex(screen);
}

// Returns the window's index within that screen, to be used together with the screen index in
// later calls, or -1 without a drawing.
int NxTVWallOperateWnd::OpenWindow(int screen, const StructScaleRect& scale, const QVariant& userData)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->OpenWindow(screen, scale, userData);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->OpenWindow(screen, scale, userData) : -1;
}

bool NxTVWallOperateWnd::DeleteWindow(int screen, int window)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->DeleteWindow(screen, window);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->DeleteWindow(screen, window) : false;
}

void NxTVWallOperateWnd::DeleteAllWindows()
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->DeleteAllWindows();
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->DeleteAllWindows();
}

void NxTVWallOperateWnd::DeleteAllWindows(int screen)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->DeleteAllWindows(screen);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->DeleteAllWindows(screen);
}

int NxTVWallOperateWnd::GetWindowCount(int screen) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetWindowCount(screen);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowCount(screen) : 0;
}

QList<int> NxTVWallOperateWnd::GetAllWindowIndexs(int screen) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetAllWindowIndexs(screen);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetAllWindowIndexs(screen) : QList<int>();
}

QList<int> NxTVWallOperateWnd::GetSelectedWindowIndexs() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetSelectedWindowIndexs();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetSelectedWindowIndexs() : QList<int>();
}

QList<int> NxTVWallOperateWnd::GetUnSelectedWindowIndexs() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetUnSelectedWindowIndexs();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetUnSelectedWindowIndexs() : QList<int>();
}

void NxTVWallOperateWnd::SetSelectedWindowIndexs(int screen, int window, bool select)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetSelectedWindowIndexs(screen, window, select);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetSelectedWindowIndexs(screen, window, select);
}

bool NxTVWallOperateWnd::SetWindowScale(int screen, int window, const StructScaleRect& scale)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->SetWindowScale(screen, window, scale);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->SetWindowScale(screen, window, scale) : false;
}

bool NxTVWallOperateWnd::GetWindowScale(int screen, int window, StructScaleRect& scale) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetWindowScale(screen, window, scale);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowScale(screen, window, scale) : false;
}

// Gives 0.0 without a drawing, so a comparison with it then counts every difference.
double NxTVWallOperateWnd::GetWindowScalePrecision() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetWindowScalePrecision();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowScalePrecision() : 0.0;
}

bool NxTVWallOperateWnd::SetWindowZValue(int screen, int window, int z, bool renumber)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->SetWindowZValue(screen, window, double(z), renumber);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->SetWindowZValue(screen, window, z, renumber) : false;
}

// Mode 0 stores z as a double and the cast drops any fraction, so 3.7 reads as 3. An unknown
// screen gives -1 in mode 0, while no drawing at all gives 0.
int NxTVWallOperateWnd::GetWindowZValue(int screen, int window) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return int(normal->GetWindowZValue(screen, window));
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowZValue(screen, window) : 0;
}

// In mode 0 an unknown screen answers 1, the value its drawing falls back to; no drawing gives 0.
int NxTVWallOperateWnd::GetMaxWindowZValue(int screen) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return int(normal->GetMaxWindowZValue(screen));
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetMaxWindowZValue(screen) : 0;
}

// Has no counterpart in mode 0, where window and z keep their values, so callers should initialise
// both.
void NxTVWallOperateWnd::GetMaxWindowZValue(int screen, int& window, int& z) const
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->GetMaxWindowZValue(screen, window, z);
}

void NxTVWallOperateWnd::SetWindowUserData(int screen, int window, const QVariant& data)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetWindowUserData(screen, window, data);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowUserData(screen, window, data);
}

QVariant NxTVWallOperateWnd::GetWindowUserData(int screen, int window) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetWindowUserData(screen, window);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowUserData(screen, window) : QVariant();
}

// The windows of mode 0 are not handed out as objects; callers must expect null there even for a
// window that exists.
QObject* NxTVWallOperateWnd::GetWindowObject(int screen, int window) const
{
    if (d_ptr->NormalWnd())
        return nullptr;
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowObject(screen, window) : nullptr;
}

void NxTVWallOperateWnd::SetWindowContentText(int screen, int window, const QString& text)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetWindowContentText(screen, window, text);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowContentText(screen, window, text);
}

void NxTVWallOperateWnd::SetWindowTitleShow(bool show)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetWindowTitleShow(show);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowTitleShow(show);
}

void NxTVWallOperateWnd::SetWindowVolumeBtn(int screen, int window, bool on)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetWindowVolumeBtn(screen, window, on);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowVolumeBtn(screen, window, on);
}

bool NxTVWallOperateWnd::GetWindowVolumeBtnStatus(int screen, int window) const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetWindowVolumeBtnStatus(screen, window);
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowVolumeBtnStatus(screen, window) : false;
}

void NxTVWallOperateWnd::SetWindowSelectionMode(SelectionMode mode)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd()) {
        normal->SetWindowSelectionMode(mode);
        return;
    }
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowSelectionMode(mode);
}

// From here on most calls concern features of the mode 1 drawing alone. In mode 0 their setters do
// nothing and their getters return the fallback. A setting made in the wrong mode is not kept for
// a later switch.
bool NxTVWallOperateWnd::GetTVWallLockStatus() const
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetTVWallLockStatus() : false;
}

void NxTVWallOperateWnd::SetTVWallLockStatus(bool locked)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetTVWallLockStatus(locked);
}

void NxTVWallOperateWnd::SetWindowLockBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowLockBtn(screen, window, on);
}

bool NxTVWallOperateWnd::GetWindowLockBtnStatus(int screen, int window) const
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowLockBtnStatus(screen, window) : false;
}

void NxTVWallOperateWnd::SetWindowDockBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowDockBtn(screen, window, on);
}

bool NxTVWallOperateWnd::GetWindowDockBtnStatus(int screen, int window) const
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowDockBtnStatus(screen, window) : false;
}

void NxTVWallOperateWnd::SetWindowMeetingBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowMeetingBtn(screen, window, on);
}

bool NxTVWallOperateWnd::GetWindowMeetingBtnStatus(int screen, int window) const
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowMeetingBtnStatus(screen, window) : false;
}

void NxTVWallOperateWnd::SetWindowTourBtn(int screen, int window, bool on)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowTourBtn(screen, window, on);
}

bool NxTVWallOperateWnd::GetWindowTourBtnStatus(int screen, int window) const
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowTourBtnStatus(screen, window) : false;
}

void NxTVWallOperateWnd::SetWindowPTZBtn(int screen, int window, bool open)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowPTZBtn(screen, window, open);
}

void NxTVWallOperateWnd::ShowWndLockBtn(bool show)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->ShowWndLockBtn(show);
}

void NxTVWallOperateWnd::ShowWndCircleBtn(bool show)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->ShowWndCircleBtn(show);
}

// The mode 1 switch for audio buttons; SetAudioBtnVisible is the one that works in mode 0, so a
// caller has to pick by mode.
void NxTVWallOperateWnd::ShowWndAudioBtn(bool show)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->ShowWndAudioBtn(show);
}

void NxTVWallOperateWnd::SetScreenOSDVisible(int screen, const std::vector<int>& ids, bool visible)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetScreenOSDVisible(screen, ids, visible);
}

// Outside mode 1 neither rows nor cols is written.
void NxTVWallOperateWnd::GetScreenGrid(int screen, int& rows, int& cols) const
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->GetScreenGrid(screen, rows, cols);
}

// Null outside mode 1, so the result must be tested before use.
QWidget* NxTVWallOperateWnd::GetWindowWidget(int screen, int window)
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowWidget(screen, window) : nullptr;
}

void NxTVWallOperateWnd::DeleteWindowWidget(int screen, int window)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->DeleteWindowWidget(screen, window);
}

void NxTVWallOperateWnd::HideWindowWidget(int screen, int window)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->HideWindowWidget(screen, window);
}

void NxTVWallOperateWnd::SetWindowVideoWidgetText(int screen, int window, const QString& text)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowVideoWidgetText(screen, window, text);
}

void NxTVWallOperateWnd::SetWindowUpdateEnable(int screen, int window, bool enable)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetWindowUpdateEnable(screen, window, enable);
}

QList<int> NxTVWallOperateWnd::GetAllWindowUserDatas(int screen) const
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetAllWindowUserDatas(screen) : QList<int>();
}

void NxTVWallOperateWnd::SetPtzFrameSelectedEnable(bool enable)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetPtzFrameSelectedEnable(enable);
}

void NxTVWallOperateWnd::SetDeviceType(bool noGap)
{
    if (NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd())
        wall->SetDeviceType(noGap);
}
// Without a drawing the answer is ToggleSelection, although a new mode 0 drawing starts with
// SingleSelection; the value means something only once a mode is set.
NxTVWallOperateWnd::SelectionMode NxTVWallOperateWnd::GetWindowSelectionMode() const
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        return normal->GetWindowSelectionMode();
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->GetWindowSelectionMode() : ToggleSelection;
}

// Outside mode 1 this returns false and leaves items as they were.
bool NxTVWallOperateWnd::SetScreenOSDInfo(int screen, std::vector<StructOSDInfo>& items)
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->SetScreenOSDInfo(screen, items) : false;
}

// The path is taken by value and moved on, which saves a second copy of the string.
bool NxTVWallOperateWnd::SetScreenBaseMap(int screen, std::string path, bool show)
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->SetScreenBaseMapShow(screen, std::move(path), show) : false;
}

bool NxTVWallOperateWnd::SetScreenWindowColor(int screen, const QColor& colour, bool labelEventMode)
{
    NxTVWallDisplayWnd* wall = d_ptr->DisplayWnd();
    return wall ? wall->SetScreenWindowBackgroudColor(screen, colour, labelEventMode) : false;
}

// Works in mode 0 alone, and the drawing applies it to windows opened afterwards; a switch away
// and back creates a new drawing with its default again.
void NxTVWallOperateWnd::SetAudioBtnVisible(bool visible)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        normal->SetAudioBtnVisible(visible);
}

void NxTVWallOperateWnd::SetScreenFreeMode(int screen, bool free)
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        normal->SetScreenFreeMode(screen, free);
}

// Outside mode 0 each screen counts as free, whatever the index. In mode 0 an unknown index gives
// false instead.
bool NxTVWallOperateWnd::IsScreenFreeMode(int screen) const
{
    NxTVWallNormalWnd* normal = d_ptr->NormalWnd();
    return normal ? normal->IsScreenFreeMode(screen) : true;
}

// Resets the zoom of mode 0; the wall size and offsets of mode 1 are left as they are.
void NxTVWallOperateWnd::RecoverEagleEye()
{
    if (NxTVWallNormalWnd* normal = d_ptr->NormalWnd())
        normal->RecoverEagleEye();
}

} // namespace NXGUI
