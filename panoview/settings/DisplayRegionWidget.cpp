/*
 * Turns one window's source region into four pixel edits and a movable frame, and turns either of
 * them back when the operator changes it. init must come first: it stores the window's size,
 * without which the conversions return at once. A released frame goes through FrameToEdits to
 * WriteBack, while a typed number goes through its own handler, which moves the frame and then
 * calls WriteBack. m_bFilling marks edits filled by code, so that their handlers stay quiet.
 * Beside this, init opens a preview that a timer polls until StopPreview, and m_iPreviewTag tells
 * current pictures from stale ones.
 */
#include "DisplayRegionWidget.h"

#include "MovableContainer.h"
#include "PanelSupport.h"
#include "PreviewFetch.h"
#include "canvas/QTvWallOperateWidget.h"

#include <foundation/Log.h>
#include <services/tvwall/IRealPlay.h>

#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimerEvent>

namespace {

// Full scale of a region edge: 8192 is the right or bottom border of the source picture, whatever
// the window's size.
constexpr int kUnits = 8192;
constexpr int kPreviewStreamType = 3;
constexpr int kPreviewPeriodMs = 100;

// Cuts the fraction off. Callers that want rounding add 0.5 first, which is right only for values
// that are not negative.
int Scaled(double value)
{
    return static_cast<int>(value);
}

// The object name matters: connectSlotsByName finds the on_<name>_textChanged slots by it, so a
// renamed edit silently loses its handler.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* pEdit = new QLineEdit(parent);
    pEdit->setObjectName(name);
    pEdit->setGeometry(geometry);
    return pEdit;
}

void MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* pLabel = new QLabel(text, parent);
    pLabel->setObjectName(name);
    pLabel->setGeometry(geometry);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

DisplayRegionWidget::DisplayRegionWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QTvWallOperateWidget* pCanvas,
                                         QWidget* parent, Foundation::TaskPool* pPool)
    : QFrame(parent), m_pTvWallSvr(pTvWallSvr), m_pCanvas(pCanvas), m_pPool(pPool)
{
    setObjectName("DisplayRegionWidget");
    setWindowTitle("SignalRegionWidget");
    setWindowFlags(Qt::Popup);
    resize(260, 241);
    m_pFetch = new WallSettings::PreviewFetch(
        [this](const WallSettings::PreviewFetchEnd& end) { ShowFetched(end); }, this);
    m_pDisplay = new QLabel(this);
    m_pDisplay->setObjectName("display");
    m_pDisplay->setGeometry(2, 4, 256, 144);
    MakeLabel(this, "label", tr("左边距"), QRect(20, 169, 36, 20));
    m_pEditLeft = MakeEdit(this, "editLeftMargin", QRect(62, 169, 58, 20));
    MakeLabel(this, "label_3", tr("上边距"), QRect(132, 169, 36, 20));
    m_pEditTop = MakeEdit(this, "editTopMargin", QRect(174, 169, 58, 20));
    MakeLabel(this, "label_2", tr("宽"), QRect(20, 200, 36, 20));
    m_pEditWidth = MakeEdit(this, "editWidth", QRect(62, 200, 58, 20));
    MakeLabel(this, "label_4", tr("高"), QRect(132, 200, 36, 20));
    m_pEditHeight = MakeEdit(this, "editHeight", QRect(174, 200, 58, 20));

    // The same bounds for every window: given once, not again at each init.
    for (QLineEdit* edit : {m_pEditLeft, m_pEditTop, m_pEditWidth, m_pEditHeight})
        edit->setValidator(new QIntValidator(0, 100000, edit));
    m_pDisplay->setAlignment(Qt::AlignCenter);
    m_pDisplay->setWordWrap(true);

    // The frame lives inside the display, so its geometry is in display pixels (256 x 144), not in
    // window pixels.
    m_pMovable = new MovableContainer(new QWidget(), m_pDisplay);
    m_pMovable->setObjectName("regionFrame");
    m_pMovable->setStyleSheet("QFrame {background-color:rgba(24, 144, 255, 60); border: 1px solid #1890FF;}");
    m_pMovable->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pMovable->setLineWidth(1);
    m_pMovable->hide();
    connect(m_pMovable, &MovableContainer::sgMouseReleased, this, &DisplayRegionWidget::sltOnReigionChanged);
    connect(m_pMovable, &MovableContainer::sgGeometryChanged, this, &DisplayRegionWidget::sltOnRegionGeoChanged);
    m_pMovable->installEventFilter(this);
    // The panel filters its own events too, to end the preview when it is hidden or closed.
    installEventFilter(this);
    // Must follow the creation of the edits, as it only connects children that already exist.
    QMetaObject::connectSlotsByName(this);
}

// Closes the preview still open at the service; m_pFetch must still be alive here, since
// StopPreview uses it.
DisplayRegionWidget::~DisplayRegionWidget()
{
    StopPreview();
}

// A changed text emits textChanged at once, so outside m_bFilling this call runs the edit's
// handler before it returns.
void DisplayRegionWidget::SetEdit(QLineEdit* edit, int value)
{
    edit->setText(QString::number(value));
}

void DisplayRegionWidget::init(long deviceId, const QString& compositeId, int windowId, int width, int height,
                               const Panolink::WindowSource_t& source)
{
    m_lDeviceId = deviceId;
    m_strCompositeId = compositeId;
    m_iWindowId = windowId;
    m_iWidth = width;
    m_iHeight = height;
    m_source = source;

    // right and bottom are edges, not sizes, so the width is the right edge less the left one.
    const Panolink::TVWallRect_t& r = m_source.region;
    const double W = width;
    const double H = height;
    int left = 0;
    int top = 0;
    int regionWidth = width;
    int regionHeight = height;
    // A region of four zeros stands for the whole picture: the edits then show 0, 0 and the full
    // window size.
    if (r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0) {
        left = Scaled(r.left * W / kUnits + 0.5);
        top = Scaled(r.top * H / kUnits + 0.5);
        // The rounded left is taken off before the cut, so left plus width meets the rounded right
        // edge. At width 1920, edges 2048 and 6144 give left 480 and width 1440.5 - 480, cut to
        // 960.
        regionWidth = Scaled(r.right * W / kUnits + 0.5 - left);
        regionHeight = Scaled(r.bottom * H / kUnits + 0.5 - top);
    }
    // Without the flag each edit's handler would clamp against the previous window's values and
    // write a half-filled region back.
    m_bFilling = true;
    SetEdit(m_pEditLeft, left);
    SetEdit(m_pEditTop, top);
    SetEdit(m_pEditWidth, regionWidth);
    SetEdit(m_pEditHeight, regionHeight);
    m_bFilling = false;

    const int pw = m_pDisplay->width();
    const int ph = m_pDisplay->height();
    // Guards the divisions; with a zero size the frame stays where it was. Left 480 of 1920 puts
    // it at 256 * 480 / 1920 = 64.
    if (width != 0 && height != 0)
        m_pMovable->setGeometry(pw * left / width, ph * top / height, pw * regionWidth / width,
                                ph * regionHeight / height);
    const QRect frame = m_pMovable->geometry();
    Foundation::Console("[Debug DisplayRegion] [DisplayRegionWidget::init] ui.display: {%d, %d}\n", pw, ph);
    Foundation::Console("[Debug DisplayRegion] [DisplayRegionWidget::init] m_movable->geometry(): {%d, %d, %d, %d}\n",
                        frame.left(), frame.top(), frame.right(), frame.bottom());
    Foundation::Console("[Debug DisplayRegion] [DisplayRegionWidget::init] m_source.stuRect: {%d, %d, %d, %d}\n",
                        r.left, r.top, r.right, r.bottom);

    // A preview of another window or device is ours to end before asking again.
    StopPreview();
    Panolink::IRealPlay* pRealPlay = WallSettings::RealPlayModule(m_pTvWallSvr);
    if (!pRealPlay)
        return;
    // The device is remembered only on success, so StopPreview closes nothing that was not opened.
    // The first picture is asked for one timer period later.
    if (pRealPlay->addPreviewRequest(deviceId, m_source.channelB, kPreviewStreamType, kPreviewIndex, 0, "", 1)) {
        m_lPreviewDeviceId = deviceId;
        if (m_iTimerId == -1)
            m_iTimerId = startTimer(kPreviewPeriodMs, Qt::CoarseTimer);
        Foundation::Console("打开视频_成功\n");
    } else {
        Foundation::Console("打开视频_失败\n");
    }
}

void DisplayRegionWidget::showRegion()
{
    m_pMovable->show();
}

// Hands the current tag to the fetch, which brings it back in its end record for ShowFetched to
// compare.
void DisplayRegionWidget::RefreshPreview()
{
    Panolink::IRealPlay* pRealPlay = WallSettings::RealPlayModule(m_pTvWallSvr);
    if (!pRealPlay) {
        m_pDisplay->clear();
        return;
    }
    // One picture at a time: a tick while one is on its way is passed over.
    m_pFetch->Start(m_pPool, pRealPlay, m_lDeviceId, kPreviewIndex, m_pDisplay->size(), m_iPreviewTag);
}

void DisplayRegionWidget::ShowFetched(const WallSettings::PreviewFetchEnd& end)
{
    // A picture of the window shown before, or fetched before the preview stopped.
    if (end.tag != m_iPreviewTag)
        return;
    // An unreadable picture leaves the last one on the display, while a missing one clears it. The
    // signal below follows in each case.
    switch (end.kind) {
    case WallSettings::PreviewFetchEnd::NoPicture:
        m_pDisplay->clear();
        break;
    case WallSettings::PreviewFetchEnd::Refused:
        ShowPictureRefused();
        break;
    case WallSettings::PreviewFetchEnd::Shown:
        m_pDisplay->setPixmap(QPixmap::fromImage(end.image));
        break;
    case WallSettings::PreviewFetchEnd::Unreadable:
        break;
    }
    emit sgPreviewTicked();
}

void DisplayRegionWidget::ShowPictureRefused()
{
    m_pDisplay->setText(PictureRefusedText());
}

QString DisplayRegionWidget::PictureRefusedText()
{
    return tr("The decoder's picture is too large to show here.");
}

// May be called repeatedly, as from init, hide, close and the destructor: once nothing is open, it
// only raises the tag and releases the fetch again.
void DisplayRegionWidget::StopPreview()
{
    if (m_iTimerId != -1) {
        killTimer(m_iTimerId);
        m_iTimerId = -1;
    }
    // Makes a fetch still on its way stale, so its picture cannot appear in the next preview.
    ++m_iPreviewTag;
    m_pFetch->Release();
    if (m_lPreviewDeviceId == -1)
        return;
    // Only this panel's preview: the preview strip keeps its own.
    if (Panolink::IRealPlay* pRealPlay = WallSettings::RealPlayModule(m_pTvWallSvr))
        pRealPlay->closePreview(m_lPreviewDeviceId, kPreviewIndex, 0, 1);
    m_lPreviewDeviceId = -1;
}

void DisplayRegionWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_iTimerId)
        RefreshPreview();
    else
        QFrame::timerEvent(event);
}

void DisplayRegionWidget::FrameToEdits()
{
    if (!HasReference())
        return;
    const QRect frame = m_pMovable->geometry();
    const double pw = m_pDisplay->width();
    const double ph = m_pDisplay->height();
    // Keeps the handlers from moving the frame while it is being read; the single WriteBack below
    // replaces theirs.
    m_bFilling = true;
    SetEdit(m_pEditLeft, Scaled(m_iWidth * frame.left() / pw));
    SetEdit(m_pEditTop, Scaled(m_iHeight * frame.top() / ph));
    SetEdit(m_pEditWidth, Scaled(m_iWidth * frame.width() / pw));
    SetEdit(m_pEditHeight, Scaled(m_iHeight * frame.height() / ph));
    m_bFilling = false;
    WriteBack();
}

void DisplayRegionWidget::sltOnReigionChanged()
{
    FrameToEdits();
}

void DisplayRegionWidget::sltOnRegionGeoChanged()
{
    // The frame's steps between press and release are not acted upon.
}

// Turns the edits into units, stores them in m_source and passes them on. Left 480 and width 960
// of 1920 become 0.25 and 0.75, that is 2048 and 6144. An empty edit counts as 0.
void DisplayRegionWidget::WriteBack()
{
    // Without a reference size the edits cannot be turned into units.
    if (!HasReference())
        return;
    const double fl = m_pEditLeft->text().toInt() / static_cast<double>(m_iWidth);
    const double ft = m_pEditTop->text().toInt() / static_cast<double>(m_iHeight);
    const double fw = m_pEditWidth->text().toInt() / static_cast<double>(m_iWidth);
    const double fh = m_pEditHeight->text().toInt() / static_cast<double>(m_iHeight);
    // The bound holds an edge at 8192 when left plus width reaches past the window.
    auto units = [](double fraction) { return qBound(0, Scaled(fraction * kUnits + 0.5), kUnits); };
    Panolink::TVWallRect_t& r = m_source.region;
    r.left = units(fl);
    r.top = units(ft);
    r.right = units(fl + fw);
    r.bottom = units(ft + fh);
    // Without a canvas the region is still kept in m_source and announced by the signal.
    if (m_pCanvas)
        m_pCanvas->SetWindowDisplayRegion(r.left, r.top, r.right, r.bottom);
    emit sgRegionWritten(r.left, r.top, r.right, r.bottom);
}

// A new left margin takes room from the width. At 1920 with width 1920, typing 480 sets the width
// to 1440; that edit's handler runs nested, resizes the frame to 192 and writes back. Then the
// frame moves to 64 here and the region is written again.
void DisplayRegionWidget::on_editLeftMargin_textChanged(const QString& text)
{
    if (m_bFilling || !HasReference())
        return;
    const int v = text.toInt();
    // SetEdit re-enters this handler with the largest allowed value, and that nested call does the
    // rest.
    if (v > m_iWidth) {
        SetEdit(m_pEditLeft, m_iWidth);
        return;
    }
    if (v + m_pEditWidth->text().toInt() > m_iWidth)
        SetEdit(m_pEditWidth, m_iWidth - v);
    m_pMovable->move(m_pDisplay->width() * v / m_iWidth, m_pMovable->y());
    WriteBack();
}

// The vertical twin: the height gives way to the top margin. At 1080, top 270 cuts a full height
// to 810 and moves the frame to 144 * 270 / 1080 = 36.
void DisplayRegionWidget::on_editTopMargin_textChanged(const QString& text)
{
    if (m_bFilling || !HasReference())
        return;
    const int v = text.toInt();
    if (v > m_iHeight) {
        SetEdit(m_pEditTop, m_iHeight);
        return;
    }
    if (v + m_pEditHeight->text().toInt() > m_iHeight)
        SetEdit(m_pEditHeight, m_iHeight - v);
    m_pMovable->move(m_pMovable->x(), m_pDisplay->height() * v / m_iHeight);
    WriteBack();
}

// Here the left margin gives way, not the width: at 1920 with left 960, typing 1440 pulls left
// back to 480 and makes the frame 192 wide.
void DisplayRegionWidget::on_editWidth_textChanged(const QString& text)
{
    if (m_bFilling || !HasReference())
        return;
    const int v = text.toInt();
    if (v > m_iWidth) {
        SetEdit(m_pEditWidth, m_iWidth);
        return;
    }
    if (v + m_pEditLeft->text().toInt() > m_iWidth)
        SetEdit(m_pEditLeft, m_iWidth - v);
    m_pMovable->resize(m_pDisplay->width() * v / m_iWidth, m_pMovable->height());
    WriteBack();
}

// As with the width, the typed height stands and the top margin yields to it.
void DisplayRegionWidget::on_editHeight_textChanged(const QString& text)
{
    if (m_bFilling || !HasReference())
        return;
    const int v = text.toInt();
    if (v > m_iHeight) {
        SetEdit(m_pEditHeight, m_iHeight);
        return;
    }
    if (v + m_pEditTop->text().toInt() > m_iHeight)
        SetEdit(m_pEditTop, m_iHeight - v);
    m_pMovable->resize(m_pMovable->width(), m_pDisplay->height() * v / m_iHeight);
    WriteBack();
}

bool DisplayRegionWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A double click selects the whole picture: the frame fills the display and WriteBack yields
    // 0, 0, 8192, 8192.
    if (watched == m_pMovable && event->type() == QEvent::MouseButtonDblClick) {
        m_pMovable->setGeometry(0, 0, m_pDisplay->width(), m_pDisplay->height());
        FrameToEdits();
        return true;
    }
    // The event itself goes on to the base class. Only init starts a preview, so a panel shown
    // again without it has none.
    if (watched == this && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        StopPreview();
    return QFrame::eventFilter(watched, event);
}
