#include <formkit/TVWall/NxTVWallDisplayWindow.h>

#include <formkit/TVWall/NxTVWallDisplayScreen.h>
#include <formkit/TVWall/NxTVWallDisplayTitleItem.h>
#include <formkit/TVWall/NxTVWallDisplayVideo.h>
#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/feedback/NotifyManager.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace NXGUI {

namespace {
// Object names and tool tips of the button pairs, on and off; twins add "Ex".
struct PairLook {
    const char* onName;
    const char* onTip;
    const char* offName;
    const char* offTip;
};

const PairLook kPairLooks[NxTVWallDisplayWindow::PairCount] = {
    {"pWindowCircleOnBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "close WindowCircle"),
     "pWindowCircleOffBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Open WindowCircle")},
    {"pWindowMeetingModeOnBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "close MeetingMode"),
     "pWindowMeetingModeOffBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Open MeetingMode")},
    {"pWindowLockBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "WindowUnLock"), "pWindowUnLockBtn",
     QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "WindowLock")},
    {"pWindowDockOnBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Move"), "pWindowDockOffBtn",
     QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Dock")},
    {"pWindowVolumeOnBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Close Volume"), "pWindowVolumeOffBtn",
     QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Open Volume")},
};

void Repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Point size of the content text; 0 when the window is too small for text.
int ContentPointSize(const QSize& size)
{
    return size.width() <= 60 ? size.height() / 50 : size.height() / 12;
}
} // namespace

NxTVWallDisplayWindow::NxTVWallDisplayWindow(NxTVWallDisplayScreen* screen, bool showTitle, bool showLockBtn,
                                             bool showAudioBtn, bool showCircleBtn, bool lightStyle, QWidget* parent)
    : QMdiSubWindow(parent), m_pScreen(screen), m_bShowTitle(showTitle), m_bShowLockBtn(showLockBtn),
      m_bShowAudioBtn(showAudioBtn), m_bShowCircleBtn(showCircleBtn), m_bLightStyle(lightStyle)
{
    // Frameless: no system menu. Its actions' shortcuts would also make every
    // further window slower to create (one shortcut map for the process).
    setSystemMenu(nullptr);
    // Stacking belongs to the screen: a click must not raise a window by focus.
    setFocusPolicy(Qt::NoFocus);
    // The window paints every pixel itself; Qt need not paint what lies below.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
}

NxTVWallDisplayWindow::~NxTVWallDisplayWindow() = default;

QToolButton* NxTVWallDisplayWindow::MakeButton(const char* name, const char* tip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(tr(tip));
    return button;
}

void NxTVWallDisplayWindow::EnsureTitleBar()
{
    // The title bar shows on the selected window only, so it is made at the
    // first selection: a wall of 64 screens of 16 windows would otherwise make
    // and polish some 15,000 hidden bar widgets (and 1,024 overflow pop-ups)
    // right after it loads.
    if (m_pTitleItem)
        return;
    m_pTitleItem = new NxTVWallDisplayTitleItem(this);
    m_pTitleItemEx = new TVWallDisplayTitleItemEx(this);
    m_pTitleItem->SetLightStyle(m_bLightStyle);
    m_pTitleItemEx->SetLightStyle(m_bLightStyle);
    m_pTitleItem->SetContentsMargins(7, 0, 6, 0);
    m_pTitleItem->SetSpacing(13);
    m_pTitleItemEx->SetContentsMargins(2, 2, 2, 2);
    m_pTitleItemEx->SetSpacing(5);
    m_pTitleItemEx->SetToggleButton(m_pTitleItem->MoreButton());
    m_pTitleItemEx->hide();
    CreateTitleButtons();
    m_pTitleItem->SetTitle(m_strTitle);
    // What was set before the bar existed.
    for (int pair = 0; pair < PairCount; ++pair)
        ApplyPairLook(Pair(pair));
    SetMaximizedState(m_bMaximized);
    if (m_bPtzOpen)
        ApplyPtzLook();
    connect(m_pTitleItem, &NxTVWallDisplayTitleItem::SignTitleBtnClicked, this,
            &NxTVWallDisplayWindow::OnTitleBtnClicked);
    connect(this, &NxTVWallDisplayWindow::SignalGeometryChanged, m_pTitleItem,
            &NxTVWallDisplayTitleItem::OnGeometryChanged);
    m_pTitleItem->OnGeometryChanged();
    m_pTitleItem->hide();
}

void NxTVWallDisplayWindow::CreateTitleButtons()
{
    using W = NxTVWallDisplayWindow;
    auto addPair = [this](Pair pair, void (W::*clicked)()) {
        const PairLook& look = kPairLooks[pair];
        ButtonPair& p = m_pairs[pair];
        p.bar = MakeButton(look.offName, look.offTip);
        p.twin = MakeButton((QByteArray(look.offName) + "Ex").constData(), look.offTip);
        m_pTitleItem->AddButton(p.bar);
        connect(p.bar, &QToolButton::clicked, this, clicked);
        connect(p.twin, &QToolButton::clicked, this, clicked);
    };
    if (m_bShowCircleBtn)
        addPair(PairTour, &W::SignalTourBtnClicked);
    m_pPtzBtn = MakeButton("pWindowPtzOffBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Open WindowPtz"));
    m_pTitleItem->AddButton(m_pPtzBtn);
    connect(m_pPtzBtn, &QToolButton::clicked, this, [this] {
        OnPTZBtnClicked();
        emit SignalPTZBtnClicked();
    });
    if (m_bShowLockBtn)
        addPair(PairLock, &W::SignalLockBtnClicked);
    if (m_bShowAudioBtn)
        addPair(PairAudio, &W::SignalVolemeBtnClicked);
    addPair(PairDock, &W::SignalDockBtnClicked);
    connect(m_pairs[PairDock].twin, &QToolButton::clicked, this, &W::OnTitleItemExHide);
    m_pMaxBtn = MakeButton("pWindowMaxBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Max"));
    m_pMaxBtnEx = MakeButton("pWindowMaxBtnEx", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Max"));
    m_pTitleItem->AddButton(m_pMaxBtn);
    connect(m_pMaxBtn, &QToolButton::clicked, this, &W::OnShowMaxOrNormal);
    connect(m_pMaxBtnEx, &QToolButton::clicked, this, &W::OnShowMaxOrNormal);
    connect(m_pMaxBtnEx, &QToolButton::clicked, this, &W::OnTitleItemExHide);
    m_pCloseBtn = MakeButton("pWindowCloseBtn", QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Close"));
    m_pTitleItem->AddButton(m_pCloseBtn);
    connect(m_pCloseBtn, &QToolButton::clicked, this, &W::SignalCloseBtnClicked);
    // The overflow panel lists the twins in the order tour, lock, audio, dock, maximise.
    for (Pair pair : {PairTour, PairLock, PairAudio, PairDock}) {
        if (m_pairs[pair].twin)
            m_pTitleItemEx->AddButton(m_pairs[pair].twin);
    }
    m_pTitleItemEx->AddButton(m_pMaxBtnEx);
}

void NxTVWallDisplayWindow::SetTitle(const QString& title)
{
    m_strTitle = title;
    if (m_pTitleItem)
        m_pTitleItem->SetTitle(title);
}

void NxTVWallDisplayWindow::SetContentText(const QString& text)
{
    // The follow-up answers of a loaded wall mostly confirm the text it shows.
    if (text == m_strContentText)
        return;
    m_strContentText = text;
    update();
}

bool NxTVWallDisplayWindow::PairCreated(Pair pair) const
{
    switch (pair) {
    case PairTour:
        return m_bShowCircleBtn;
    case PairLock:
        return m_bShowLockBtn;
    case PairAudio:
        return m_bShowAudioBtn;
    default:
        return true;
    }
}

void NxTVWallDisplayWindow::SetPairState(Pair pair, bool on)
{
    if (!PairCreated(pair))
        return;
    ButtonPair& p = m_pairs[pair];
    if (p.state == on)
        return;
    p.state = on;
    ApplyPairLook(pair);
}

void NxTVWallDisplayWindow::ApplyPairLook(Pair pair)
{
    const ButtonPair& p = m_pairs[pair];
    const PairLook& look = kPairLooks[pair];
    const char* name = p.state ? look.onName : look.offName;
    if (p.bar && p.bar->objectName() != QLatin1String(name)) {
        const QString tip = tr(p.state ? look.onTip : look.offTip);
        p.bar->setObjectName(name);
        p.bar->setToolTip(tip);
        Repolish(p.bar);
        p.twin->setObjectName(QString::fromLatin1(name) + "Ex");
        p.twin->setToolTip(tip);
        Repolish(p.twin);
    }
}

bool NxTVWallDisplayWindow::GetPairState(Pair pair) const
{
    return m_pairs[pair].state;
}

bool NxTVWallDisplayWindow::ApplyScale(StructScaleRect scale, bool maximized)
{
    if (IsLocked() || m_bWallLocked)
        return false;
    if (!ScaleRectDiffers(m_current, scale, m_dPrecision))
        return false;
    SetMaximizedState(maximized);
    m_previous = m_current;
    m_current = scale;
    UpdateGeometryFromScale();
    emit SignalGeoChanged(m_current);
    return true;
}

void NxTVWallDisplayWindow::UpdateGeometryFromScale()
{
    setGeometry(ScaleRectToPixels(m_current, m_pScreen->AreaSize()));
}

void NxTVWallDisplayWindow::SetMaximizedState(bool maximized)
{
    m_bMaximized = maximized;
    if (m_pMaxBtn)
        m_pMaxBtn->setToolTip(maximized ? tr("Restore") : tr("Max"));
}

void NxTVWallDisplayWindow::SetScale(const StructScaleRect& scale)
{
    if (!GetDockBtnStatus()) {
        ApplyScale(scale, false);
        return;
    }
    // Docked windows snap to the screen's cells. The snapped place is compared
    // with where the window stands, so a place already on the cells moves the
    // window there too (and is reported).
    ApplyScale(DockScaleRect(scale, m_pScreen->GetRowCount(), m_pScreen->GetColumnCount(), m_dPrecision), false);
}

void NxTVWallDisplayWindow::Dock()
{
    const StructScaleRect docked =
        DockScaleRect(m_current, m_pScreen->GetRowCount(), m_pScreen->GetColumnCount(), m_dPrecision);
    ApplyScale(docked, false);
}

void NxTVWallDisplayWindow::ShowMax()
{
    if (m_bMaximized)
        return;
    ApplyScale(StructScaleRect(0, 0, 1, 1, true), true);
    SetMaximizedState(true);
}

void NxTVWallDisplayWindow::ShowNormal()
{
    if (!m_bMaximized || GetDockBtnStatus())
        return;
    ApplyScale(m_previous, false);
    SetMaximizedState(false);
}

void NxTVWallDisplayWindow::OnShowMaxOrNormal()
{
    if (!m_current.bInteractive)
        return; // see mouseDoubleClickEvent
    if (IsLocked()) {
        NotifyManager::addNotify(tr("Window locked!"), 1);
        return;
    }
    if (m_bMaximized)
        ShowNormal();
    else
        ShowMax();
}

void NxTVWallDisplayWindow::OnWindowSelfAdaptionBtnClicked()
{
    if (GetDockBtnStatus())
        Dock();
    else
        ShowNormal();
}

void NxTVWallDisplayWindow::mouseDoubleClickEvent(QMouseEvent*)
{
    // A display-only window (a cell of a split block) sends no geometry: it
    // keeps the place its decoder gives it rather than fill the block here only.
    if (m_current.bInteractive) {
        if (m_bMaximized)
            ShowNormal();
        else
            ShowMax();
    }
    SetSelected(true);
    emit SignalDoubleClickedSelectedChanged();
}

void NxTVWallDisplayWindow::SetSelected(bool selected)
{
    if (!selected && m_bPtzOpen)
        ClosePTZWithToast(QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Hide ptz, window unselected"));
    m_bSelected = selected;
    if (selected)
        EnsureTitleBar();
    const QRect barBefore = TitleBarRect();
    if (m_pTitleItem) {
        m_pTitleItem->SetSelected(selected);
        m_pTitleItem->setVisible(selected);
        if (selected)
            m_pTitleItem->raise();
    }
    LayoutChildren();
    update();
    if (TitleBarRect() != barBefore)
        emit SignalTitleBarChanged();
}

QRect NxTVWallDisplayWindow::TitleBarRect() const
{
    return m_pTitleItem && m_pTitleItem->isVisibleTo(this) ? m_pTitleItem->geometry() : QRect();
}

void NxTVWallDisplayWindow::LayoutChildren()
{
    if (!m_pVideo)
        return;
    const int w = width();
    const int h = height();
    if (m_bSelected && m_current.bInteractive)
        m_pVideo->setGeometry(2, 22, w - 4, h - 24);
    else
        m_pVideo->setGeometry(1, 2, w - 2, h - 4);
}

QWidget* NxTVWallDisplayWindow::GetWidget()
{
    if (!m_pVideo) {
        m_pVideo = new NxTVWallDisplayVideo(this);
        if (m_pTitleItem)
            m_pTitleItem->raise();
    }
    LayoutChildren();
    m_pVideo->show();
    if (m_pPtzToolBar && m_pPtzToolBar->isVisible())
        m_pPtzToolBar->raise();
    return m_pVideo;
}

void NxTVWallDisplayWindow::DeleteWidget()
{
    delete m_pVideo;
    m_pVideo = nullptr;
    update();
}

void NxTVWallDisplayWindow::HideWidget()
{
    // Making a native window waits on the display server several times;
    // showing a kept one again does not, so video switched back on starts at
    // once.
    if (!m_pVideo)
        return;
    m_pVideo->hide();
    update();
}

bool NxTVWallDisplayWindow::VideoShown() const
{
    return m_pVideo && !m_pVideo->isHidden();
}

void NxTVWallDisplayWindow::SetUpdateEnable(bool enable)
{
    if (m_pVideo)
        m_pVideo->SetUpdateEnable(enable);
}

void NxTVWallDisplayWindow::SetVideoWidgetText(const QString& text)
{
    if (m_pVideo)
        m_pVideo->SetText(text);
}

void NxTVWallDisplayWindow::OnTitleBtnClicked()
{
    if (m_pTitleItemEx->isVisible()) {
        m_pTitleItemEx->hide();
        return;
    }
    const int y = m_pTitleItem->geometry().bottom() + (m_bSelected ? 0 : 1);
    m_pTitleItemEx->move(mapToGlobal(QPoint(rect().right() - 18, y)));
    m_pTitleItemEx->show();
}

void NxTVWallDisplayWindow::OnTitleItemExHide()
{
    if (m_pTitleItemEx && m_pTitleItemEx->isVisible())
        m_pTitleItemEx->hide();
}

bool NxTVWallDisplayWindow::event(QEvent* event)
{
    // The window has no frame or title of Qt's and places its parts itself
    // (LayoutChildren): Qt's answer to a layout request would only work out the
    // frame's grips through the style again, for each of a thousand windows.
    if (event->type() == QEvent::LayoutRequest)
        return QWidget::event(event);
    return QMdiSubWindow::event(event);
}

void NxTVWallDisplayWindow::paintEvent(QPaintEvent* event)
{
    QMdiSubWindow::paintEvent(event);
    QPainter painter(this);
    const QColor background = m_bLightStyle ? QColor(233, 234, 236) : QColor(41, 41, 41);
    const QColor border(76, 81, 87);
    const QColor selection(24, 144, 255);
    const QColor textColour = m_bLightStyle ? QColor(39, 46, 54) : QColor(Qt::white);
    const int W = width();
    const int H = height();
    painter.fillRect(rect(), background);

    // Only the part inside the screen is framed.
    int w = W - 1;
    int h = H - 1;
    if (QWidget* parent = parentWidget()) {
        if (x() + W > parent->width())
            w -= x() + W - parent->width();
        if (y() + H > parent->height())
            h -= y() + H - parent->height();
    }
    // One-pixel lines (0, 0)-(w, 0), (0, 0)-(0, h), (w, 0)-(w, h), (0, h)-(w, h),
    // filled rather than stroked: a thousand windows repaint at once.
    painter.fillRect(0, 0, w + 1, 1, border);
    painter.fillRect(0, 0, 1, h + 1, border);
    painter.fillRect(w, 0, 1, h + 1, border);
    painter.fillRect(0, h, w + 1, 1, border);
    if (m_bSelected) {
        painter.setPen(QPen(selection, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(0, 0, w, 0);
        painter.drawLine(0, 0, 0, h);
        painter.drawLine(w + 1, 0, w + 1, h);
        painter.drawLine(0, h + 1, w, h + 1);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::white, 1));
        const int R = W - 1;
        const int B = H - 1;
        painter.drawLine(R - 1, B - 6, R - 6, B - 1);
        painter.drawLine(R - 1, B - 4, R - 4, B - 1);
        painter.drawLine(R - 1, B - 2, R - 2, B - 1);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const int pointSize = ContentPointSize(size());
    if (!m_strContentText.isEmpty() && !VideoShown() && pointSize > 0) {
        QFont f = font();
        f.setPointSize(pointSize);
        painter.setFont(f);
        painter.setPen(textColour);
        painter.drawText(rect(), Qt::AlignCenter, QFontMetrics(f).elidedText(m_strContentText, Qt::ElideRight, W));
    }
    if (VideoShown())
        m_pVideo->Refresh();
}

void NxTVWallDisplayWindow::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    LayoutChildren();
    if (m_bPtzOpen) {
        LayoutPTZPanel();
        ClosePTZWithToast(QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Hide ptz, window resized"));
    }
    emit SignalGeometryChanged();
}

void NxTVWallDisplayWindow::moveEvent(QMoveEvent* event)
{
    // Qt also reports a resize in place as a move to the same place.
    if (m_bPtzOpen && event->pos() != event->oldPos()) {
        ClosePTZWithToast(QT_TRANSLATE_NOOP("NXGUI::NxTVWallDisplayWindow", "Hide ptz, window moved"));
        LayoutPTZPanel();
    }
}

void NxTVWallDisplayWindow::hideEvent(QHideEvent*)
{
    SetPTZBtn(false);
}

} // namespace NXGUI
