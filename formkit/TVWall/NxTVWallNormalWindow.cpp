/*
 * Turns a window's stored fractions into pixels whenever its parent widget's geometry or the
 * fractions change. SetScale, Maximize, Restore and SelfAdaption all go through UpdateScale, which
 * keeps the rectangle it replaces for Restore, lays the window out and then emits
 * SignalGeoChanged. The title buttons are plain pictures without handlers: the window's release
 * handler looks up the top item under the pointer and acts on the id stored in it. The screen
 * calls SetReleaseValid(false) during a drag, so the release that ends it works no button. The
 * interactive flag travels inside the fractions record and decides whether the maximised and
 * snapped states may change.
 */
#include <formkit/TVWall/NxTVWallNormalWindow.h>

#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallNormalScreen.h>
#include <formkit/TVWall/NxTVWallNormalTitleItem.h>
#include <formkit/base/CommonFun.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

namespace NXGUI {

namespace {
QPixmap ButtonPicture(const char* file)
{
    return QPixmap(CommonFun::GetSkinPath("Formkit", QString("TVWallOperateWnd/") + QLatin1String(file)));
}
} // namespace

QGraphicsItem* TopItemAt(const QGraphicsScene* scene, const QPointF& scenePos)
{
    if (!scene)
        return nullptr;
    // itemAt() needs a view's transform for items that ignore transformations; without a view the
    // identity serves.
    const QList<QGraphicsView*> views = scene->views();
    return scene->itemAt(scenePos, views.isEmpty() ? QTransform() : views.first()->transform());
}

NxTVWallNormalWindow::NxTVWallNormalWindow(QGraphicsItem* screen, bool bTitleShow, bool bInteractive,
                                           bool bShowAudioBtn)
    : QGraphicsWidget(screen), m_pTitleItem(new NxTVWallNormalTitleItem(this)), m_bTitleShow(bTitleShow),
      m_bShowAudioBtn(bShowAudioBtn)
{
    setFlags(ItemIsSelectable | ItemIsMovable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    m_struScale.bInteractive = bInteractive;
    m_pTitleItem->SetInteractive(bInteractive);

    m_pCloseBtn = AddButton(kCloseBtn, "Close.png", QT_TR_NOOP("Close"));
    m_pMaxBtn = AddButton(kMaxBtn, "Max.png", QT_TR_NOOP("Max"));
    // Decided once: a window made without this button gets none when SetInteractive(true) comes
    // later, and m_pVolumeBtn stays null.
    if (bShowAudioBtn && bInteractive)
        m_pVolumeBtn = AddButton(kVolumeBtn, "VolumeOff.png", QT_TR_NOOP("Open Volume"));
    m_pSelfAdaptionBtn = AddButton(kSelfAdaptionBtn, "SelfAdaption.png", QT_TR_NOOP("SelfAdaption"));
    m_pLockBtn = AddButton(kLockBtn, "Lock.png", QT_TR_NOOP("Lock"));
    m_pPtzBtn = AddButton(kPtzBtn, "PtzControlOff.png", QT_TR_NOOP("PtzControl"));
    m_pMeetingBtn = AddButton(kMeetingBtn, "MettingModeOff.png", QT_TR_NOOP("MeetingMode"));
    m_pCircleBtn = AddButton(kCircleBtn, "WindowCircleOff.png", QT_TR_NOOP("WindowCircle"));

    m_pTitleItem->SetTitleShow(bTitleShow);
    // Needs the buttons in place, since it hides some of them through their pointers.
    UpdateTitleVisibility();
    // itemChange() cannot do this for the first parent: while the base constructor sets it,
    // virtual calls do not reach this class yet.
    if (QGraphicsWidget* parent = parentWidget())
        connect(parent, &QGraphicsWidget::geometryChanged, this, &NxTVWallNormalWindow::OnGeometryChanged);
}

NxTVWallNormalWindow::~NxTVWallNormalWindow() = default;

QGraphicsPixmapItem* NxTVWallNormalWindow::AddButton(ButtonId id, const char* picture, const char* toolTip)
{
    // The title item as parent owns the button, and mouseReleaseEvent checks for that parent to
    // tell this window's buttons from others.
    auto* button = new QGraphicsPixmapItem(ButtonPicture(picture), m_pTitleItem);
    // The whole picture takes the click, not only its opaque pixels.
    button->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    button->setToolTip(tr(toolTip));
    button->setData(kItemDataButtonId, int(id));
    m_pTitleItem->AddButton(button);
    return button;
}

QGraphicsPixmapItem* NxTVWallNormalWindow::Button(ButtonId id) const
{
    switch (id) {
    case kCloseBtn:
        return m_pCloseBtn;
    case kMaxBtn:
        return m_pMaxBtn;
    case kVolumeBtn:
        return m_pVolumeBtn;
    case kSelfAdaptionBtn:
        return m_pSelfAdaptionBtn;
    case kLockBtn:
        return m_pLockBtn;
    case kPtzBtn:
        return m_pPtzBtn;
    case kMeetingBtn:
        return m_pMeetingBtn;
    case kCircleBtn:
        return m_pCircleBtn;
    }
    return nullptr;
}

void NxTVWallNormalWindow::SetTitle(const QString& title)
{
    m_pTitleItem->SetTitle(title);
}

void NxTVWallNormalWindow::SetContentText(const QString& text)
{
    m_strContentText = text;
    update();
}

void NxTVWallNormalWindow::SetTitleShow(bool show)
{
    m_bTitleShow = show;
    m_pTitleItem->SetTitleShow(show);
    // The bar of an interactive window stays visible for its buttons, so just its text comes or
    // goes.
    if (!m_struScale.bInteractive)
        UpdateTitleVisibility();
}

void NxTVWallNormalWindow::SetInteractive(bool interactive)
{
    m_pTitleItem->SetInteractive(interactive);
    m_struScale.bInteractive = interactive;
    // Restore puts back the whole old record, flag included; left unchanged, it would undo this
    // call.
    m_struOldScale.bInteractive = interactive;
    UpdateTitleVisibility();
}

void NxTVWallNormalWindow::SetScale(const StructScaleRect& scale)
{
    UpdateScale(scale, false, false);
}

void NxTVWallNormalWindow::SetScalePrecision(double precision)
{
    m_dPrecision = precision;
}

void NxTVWallNormalWindow::SetUserData(const QVariant& data)
{
    setData(kItemDataUserData, data);
}

QVariant NxTVWallNormalWindow::GetUserData() const
{
    return data(kItemDataUserData);
}

void NxTVWallNormalWindow::SetVolumeBtnStatus(bool on)
{
    if (on == m_bVolumeOn)
        return;
    m_bVolumeOn = on;
    if (!m_pVolumeBtn)
        return;
    m_pVolumeBtn->setPixmap(ButtonPicture(on ? "VolumeOn.png" : "VolumeOff.png"));
    m_pVolumeBtn->setToolTip(on ? tr("Close Volume") : tr("Open Volume"));
}

void NxTVWallNormalWindow::SetReleaseValid(bool valid)
{
    m_bReleaseValid = valid;
}

bool NxTVWallNormalWindow::IsInTitle(const QPointF& point) const
{
    if (!m_pTitleItem->isVisible())
        return false;
    return m_pTitleItem->mapRectToParent(m_pTitleItem->boundingRect()).contains(point);
}

// Keeps one earlier rectangle, not a history: from A, SelfAdaption to S and then Maximize leaves S
// as the old one, so Restore goes back to S and not to A.
void NxTVWallNormalWindow::UpdateScale(StructScaleRect scale, bool bMax, bool bSelfAdaption)
{
    // A rectangle that does not differ changes no state and emits nothing.
    if (!ScaleRectDiffers(scale, m_struScale, m_dPrecision))
        return;
    SetMaxBtnStatus(!bMax);
    SetSelfAdaptionBtnStatus(!bSelfAdaption);
    m_struOldScale = m_struScale;
    m_struScale = scale;
    // Laid out before the signal, so its receivers see the new geometry.
    OnGeometryChanged();
    emit SignalGeoChanged(m_struScale);
}

// The argument tells what the button offers next, so the state is its opposite: true stands for a
// window that is not maximised. A window that is not interactive keeps its state and tooltip.
void NxTVWallNormalWindow::SetMaxBtnStatus(bool showMax)
{
    if (!m_struScale.bInteractive)
        return;
    m_bMax = !showMax;
    m_pMaxBtn->setToolTip(showMax ? tr("Max") : tr("Restore"));
}

void NxTVWallNormalWindow::SetSelfAdaptionBtnStatus(bool showSelfAdaption)
{
    if (!m_struScale.bInteractive)
        return;
    m_bSelfAdaption = !showSelfAdaption;
    m_pSelfAdaptionBtn->setToolTip(showSelfAdaption ? tr("SelfAdaption") : tr("Restore"));
}

void NxTVWallNormalWindow::Maximize()
{
    if (m_bMax)
        return;
    UpdateScale(StructScaleRect(0, 0, 1, 1, true), true, false);
    // Needed when the window already filled the screen: UpdateScale then returned early and left
    // m_bMax false.
    SetMaxBtnStatus(false);
    SetSelfAdaptionBtnStatus(true);
}

void NxTVWallNormalWindow::Restore()
{
    if (!m_bMax && !m_bSelfAdaption)
        return;
    UpdateScale(m_struOldScale, false, false);
    SetMaxBtnStatus(true);
    SetSelfAdaptionBtnStatus(true);
}

void NxTVWallNormalWindow::SelfAdaption()
{
    auto* screen = dynamic_cast<NxTVWallNormalScreen*>(parentItem());
    if (!screen)
        return;
    // Split counts are at least 1 (the wall makes them so).
    const StructScaleRect snapped =
        SnapScaleRectToCells(m_struScale, screen->GetRowCount(), screen->GetColumnCount(), m_dPrecision);
    // A window already on the cells must not count as snapped, or the next double click would
    // restore an unrelated older rectangle.
    if (!ScaleRectDiffers(snapped, m_struScale, m_dPrecision))
        return;
    UpdateScale(snapped, false, true);
    SetMaxBtnStatus(true);
    SetSelfAdaptionBtnStatus(false);
}

void NxTVWallNormalWindow::UpdateTitleVisibility()
{
    const bool interactive = m_struScale.bInteractive;
    m_pTitleItem->setVisible(m_bTitleShow || interactive);
    // The bar stays for its text; these buttons go at once, without waiting for the bar's next
    // layout.
    if (!interactive && m_bTitleShow) {
        m_pCloseBtn->hide();
        m_pMaxBtn->hide();
        m_pSelfAdaptionBtn->hide();
    }
}

void NxTVWallNormalWindow::OnGeometryChanged()
{
    QGraphicsWidget* parent = parentWidget();
    if (!parent)
        return;
    const QRectF bounds = parent->boundingRect();
    const qreal w = bounds.width();
    const qreal h = bounds.height();
    // In a parent of 1920 by 1080, the fractions 0.25, 0.5, 0.75, 1 give a window at (480, 540) of
    // 960 by 540.
    setGeometry(QRectF(w * m_struScale.dLeft, h * m_struScale.dTop, w * (m_struScale.dRight - m_struScale.dLeft),
                       h * (m_struScale.dBottom - m_struScale.dTop)));
}

// The base handler is not called, so Qt's own selecting on release does not interfere with the
// selection the screen has just made.
void NxTVWallNormalWindow::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_bReleaseValid) {
        m_bReleaseValid = true;
        return;
    }
    QGraphicsItem* item = TopItemAt(scene(), event->scenePos());
    if (!item)
        return;
    const QVariant id = item->data(kItemDataButtonId);
    // Without this test an item with no id would read as kCloseBtn, since an invalid QVariant
    // converts to 0.
    if (!id.isValid())
        return;
    // Only this window's own buttons act here.
    if (item->parentItem() != m_pTitleItem)
        return;
    switch (id.toUInt()) {
    case kCloseBtn:
        emit SignalCloseBtnClicked();
        break;
    case kMaxBtn:
        if (m_bMax)
            Restore();
        else
            Maximize();
        break;
    case kVolumeBtn:
        emit SignalAudioBtnClicked();
        break;
    case kSelfAdaptionBtn:
        if (m_bSelfAdaption)
            Restore();
        else
            SelfAdaption();
        break;
    default:
        break;
    }
}

void NxTVWallNormalWindow::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    if (!m_struScale.bInteractive)
        return;
    if (m_bSelfAdaption)
        Restore();
    else
        SelfAdaption();
    setSelected(true);
    emit SignalDoubleClickedSelectedChanged();
}

QVariant NxTVWallNormalWindow::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // This notice comes before the change, so parentWidget() is still the old parent; at
    // ItemParentHasChanged it is the new one.
    if (change == ItemParentChange) {
        if (QGraphicsWidget* old = parentWidget())
            disconnect(old, &QGraphicsWidget::geometryChanged, this, &NxTVWallNormalWindow::OnGeometryChanged);
    } else if (change == ItemParentHasChanged) {
        if (QGraphicsWidget* now = parentWidget()) {
            connect(now, &QGraphicsWidget::geometryChanged, this, &NxTVWallNormalWindow::OnGeometryChanged);
            // The new parent's signal comes at its next change, so the window is fitted to it
            // here.
            OnGeometryChanged();
        }
    }
    // For ItemParentChange the returned value is the parent Qt goes on to set, so it has to be
    // passed back.
    return QGraphicsWidget::itemChange(change, value);
}

void NxTVWallNormalWindow::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QGraphicsWidget::paint(painter, option, widget);
    const QRectF bounds = boundingRect();
    // The one-pixel border as two fills: a thousand stroked rectangles a frame cost more.
    painter->fillRect(bounds, QColor(76, 81, 87));
    painter->fillRect(bounds.adjusted(1, 1, -1, -1), QColor(233, 234, 236));
    if (isSelected()) {
        painter->setPen(QPen(QBrush(QColor(24, 144, 255)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The pen is two wide and centred on the line: in a 200 by 100 window the frame runs from
        // (1, 1) to (198, 98), and its outer half still lies inside the bounds.
        painter->drawRect(bounds.adjusted(1, 1, -2, -2));
        const int r = int(bounds.right());
        const int d = int(bounds.bottom());
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::white);
        painter->drawLine(r - 1, d - 6, r - 6, d - 1);
        painter->drawLine(r - 1, d - 4, r - 4, d - 1);
        painter->drawLine(r - 1, d - 2, r - 2, d - 1);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    if (!m_strContentText.isEmpty()) {
        painter->setPen(QColor(39, 46, 54));
        // The cast cuts to a whole number: a height of 250 gives 20, and one below 12 gives 0.
        m_contentLine.Draw(painter, bounds, m_strContentText, font(), int(bounds.height() / 12.0), Qt::AlignCenter);
    }
}

} // namespace NXGUI
