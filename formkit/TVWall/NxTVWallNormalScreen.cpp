/*
 * Runs one screen of the graphics-view wall: its place in the scene, its painting and the list of
 * windows opened in it. OpenWindow creates a window and wires its signals to the screen, whose
 * slots turn the sender into its current list index and emit the screen's own signals. Deleting a
 * window shifts the indexes after it, so an index holds only until the next deletion. Placement
 * runs from the stored fractions and the scene rectangle through OnSceneRectChanged to
 * setGeometry, which in turn leads to resizeEvent.
 */
#include <formkit/TVWall/NxTVWallNormalScreen.h>

#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallNormalWindow.h>
#include <formkit/TVWall/NxTVWallNormalWnd.h>

#include <formkit/base/CommonFun.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneResizeEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace NXGUI {

namespace {
// The parent item owns the frame and deletes it with itself. The frame stays hidden until
// something shows it.
QGraphicsRectItem* HiddenFrame(QGraphicsItem* parent, const QColor& fill, qreal z)
{
    auto* frame = new QGraphicsRectItem(parent);
    frame->setPen(QPen(Qt::white));
    frame->setBrush(fill);
    frame->setZValue(z);
    frame->hide();
    return frame;
}

QPen FramePen(const QColor& color, qreal width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

NxTVWallNormalScreen::NxTVWallNormalScreen(NxTVWallNormalWnd* wall, int rows, int cols, QGraphicsItem* parent)
    : QGraphicsWidget(parent), m_pWall(wall), m_nRows(rows), m_nCols(cols)
{
    setFlag(ItemIsSelectable);
    setAcceptDrops(true);
    // A parent that is already in a scene brings this item into it while the base class is being
    // built, when this class's itemChange cannot run yet. The connection therefore has to be made
    // here.
    if (scene())
        connect(scene(), &QGraphicsScene::sceneRectChanged, this, &NxTVWallNormalScreen::OnSceneRectChanged);
    m_pDrawFrame = HiddenFrame(this, QColor(233, 234, 236, 255), 65535);
    m_pBandFrame = HiddenFrame(this, QColor(255, 255, 255, 0), 65534);
    m_pCloseBtn = new QGraphicsPixmapItem(
        QPixmap(CommonFun::GetSkinPath("Formkit", QStringLiteral("TVWallOperateWnd/Close.png"))), this);
    // With the bounding rectangle as its shape, the button also takes clicks on transparent pixels
    // of its picture.
    m_pCloseBtn->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    m_pCloseBtn->setData(kItemDataButtonId, kScreenCloseButtonId);
    m_pCloseBtn->setZValue(65533); // above the windows, below the drawing frames
}

void NxTVWallNormalScreen::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    QGraphicsWidget::resizeEvent(event);
    const QSizeF button = m_pCloseBtn->boundingRect().size();
    // Keeps 2 units free at the right and top: a screen 300 wide with a 16 wide button puts it at
    // 282. On a screen too narrow for that it stays at 0 instead of going negative.
    m_pCloseBtn->setPos(std::max(0.0, event->newSize().width() - button.width() - 2.0), 2.0);
}

NxTVWallNormalScreen::~NxTVWallNormalScreen() = default;

// A screen made without a wall behaves as single selection, and ScalePrecision falls back to the
// wall class's constant in the same way.
int NxTVWallNormalScreen::SelectionMode() const
{
    return m_pWall ? int(m_pWall->GetWindowSelectionMode()) : int(SingleSelection);
}

double NxTVWallNormalScreen::ScalePrecision() const
{
    return m_pWall ? m_pWall->GetWindowScalePrecision() : NxTVWallNormalWnd::kWindowScalePrecision;
}

void NxTVWallNormalScreen::SetWindowTitleShow(bool show)
{
    // The windows get the value even when the screen's own flag already has it; the early return
    // below only saves the screen's repaint.
    for (NxTVWallNormalWindow* window : m_lstWindows)
        window->SetTitleShow(show);
    if (m_bWindowTitleShow == show)
        return;
    m_bWindowTitleShow = show;
    update();
}

int NxTVWallNormalScreen::OpenWindow(const StructScaleRect& scale, const QVariant& userData, bool audioButton)
{
    auto* window = new NxTVWallNormalWindow(this, m_bWindowTitleShow, scale.bInteractive, audioButton);
    window->SetScalePrecision(ScalePrecision());
    m_lstWindows.append(window);
    // The window is already in the list, so its size is the new window's number counted from 1,
    // while the returned index counts from 0.
    window->SetTitle(QString("%1 %2").arg(tr("Window")).arg(m_lstWindows.size()));
    window->SetScale(scale);
    // Computed while the new window still stands at 0, so it lands on top.
    window->setZValue(GetMaxWindowZValue() + 1.0);
    window->SetUserData(userData);
    // Qt installs the filter only between items of the same scene, so the screen has to be in a
    // scene before it opens windows.
    window->installSceneEventFilter(this);
    // The screen's own interactive flag follows the window opened last, and GetScale reports it.
    m_stuScale.bInteractive = scale.bInteractive;
    if (scale.bInteractive)
        ConnectWindow(window);
    // Made outside ConnectWindow, so this connection exists for non-interactive windows too and
    // survives a change of free mode.
    connect(window, &NxTVWallNormalWindow::SignalDoubleClickedSelectedChanged, this,
            &NxTVWallNormalScreen::SignalWindowSelectedChanged);
    return m_lstWindows.size() - 1;
}

// The connections that only an interactive window has. Being unique, they stay single when a
// window is connected again, so one click is not reported twice. DisconnectWindow must undo the
// same three.
void NxTVWallNormalScreen::ConnectWindow(NxTVWallNormalWindow* window)
{
    connect(window, &NxTVWallNormalWindow::SignalCloseBtnClicked, this, &NxTVWallNormalScreen::OnWindowCloseBtnClicked,
            Qt::UniqueConnection);
    connect(window, &NxTVWallNormalWindow::SignalAudioBtnClicked, this, &NxTVWallNormalScreen::OnWindowAudioBtnClicked,
            Qt::UniqueConnection);
    connect(window, &NxTVWallNormalWindow::SignalGeoChanged, this, &NxTVWallNormalScreen::OnGeoChanged,
            Qt::UniqueConnection);
}

void NxTVWallNormalScreen::DisconnectWindow(NxTVWallNormalWindow* window)
{
    disconnect(window, &NxTVWallNormalWindow::SignalCloseBtnClicked, this,
               &NxTVWallNormalScreen::OnWindowCloseBtnClicked);
    disconnect(window, &NxTVWallNormalWindow::SignalAudioBtnClicked, this,
               &NxTVWallNormalScreen::OnWindowAudioBtnClicked);
    disconnect(window, &NxTVWallNormalWindow::SignalGeoChanged, this, &NxTVWallNormalScreen::OnGeoChanged);
}

void NxTVWallNormalScreen::RenumberWindows()
{
    for (int i = 0; i < m_lstWindows.size(); ++i)
        m_lstWindows[i]->SetTitle(QString("%1 %2").arg(tr("Window")).arg(i + 1));
}

// Takes a window out of use without destroying it yet. The caller removes it from m_lstWindows
// first. Its entry in the move map goes too, since the pointer would dangle once the deferred
// deletion has run.
void NxTVWallNormalScreen::RetireWindow(NxTVWallNormalWindow* window)
{
    m_mapMoveStart.remove(window);
    // Cut before the deselection and hiding below, so that nothing the window emits on its way out
    // reaches this screen's slots.
    disconnect(window, nullptr, this, nullptr);
    window->removeSceneEventFilter(this);
    // Hidden, it takes no more events; it may be inside its own release handler.
    window->setSelected(false);
    window->hide();
    window->deleteLater();
}

bool NxTVWallNormalScreen::DeleteWindow(int index)
{
    NxTVWallNormalWindow* window = GetWindow(index);
    if (!window)
        return false;
    // Read before RetireWindow clears the selection. The signal waits until the list and titles
    // are settled: after deleting index 1 of three, the former third window has index 1 and the
    // title number 2.
    const bool wasSelected = window->isSelected();
    m_lstWindows.removeAt(index);
    RetireWindow(window);
    RenumberWindows();
    if (wasSelected)
        emit SignalWindowSelectedChanged();
    return true;
}

void NxTVWallNormalScreen::DeleteAllWindows()
{
    // All at once: nobody is left to renumber.
    QList<NxTVWallNormalWindow*> windows;
    // Emptying the member list first means that code reacting to a window's retirement finds no
    // windows here, rather than a half-cleared list.
    windows.swap(m_lstWindows);
    bool wasSelected = false;
    for (NxTVWallNormalWindow* window : windows) {
        wasSelected = wasSelected || window->isSelected();
        RetireWindow(window);
    }
    if (wasSelected)
        emit SignalWindowSelectedChanged();
}

NxTVWallNormalWindow* NxTVWallNormalScreen::GetWindow(int index) const
{
    return index >= 0 && index < m_lstWindows.size() ? m_lstWindows.at(index) : nullptr;
}

void NxTVWallNormalScreen::ClearWindowSelection()
{
    if (DeselectWindows())
        emit SignalWindowSelectedChanged();
}

// Emits nothing itself; the result lets the caller decide whether the selection change needs a
// signal.
bool NxTVWallNormalScreen::DeselectWindows()
{
    bool any = false;
    for (NxTVWallNormalWindow* window : m_lstWindows) {
        if (window->isSelected()) {
            window->setSelected(false);
            any = true;
        }
    }
    return any;
}

void NxTVWallNormalScreen::SetSelectedWindowIndex(int index, bool select)
{
    NxTVWallNormalWindow* chosen = GetWindow(index);
    if (!chosen)
        return;
    for (NxTVWallNormalWindow* window : m_lstWindows)
        window->setSelected(select && window == chosen);
    // Only selecting is announced here. Clearing through ClearWindowSelection announces itself
    // when something was selected.
    if (select)
        emit SignalWindowSelectedChanged();
}

QList<int> NxTVWallNormalScreen::WindowIndexes(bool selected) const
{
    QList<int> indexes;
    for (int i = 0; i < m_lstWindows.size(); ++i)
        if (m_lstWindows.at(i)->isSelected() == selected)
            indexes.append(i);
    return indexes;
}

QList<int> NxTVWallNormalScreen::GetSelectedWindowIndexs() const
{
    return WindowIndexes(true);
}

QList<int> NxTVWallNormalScreen::GetUnSelectedWindowIndexs() const
{
    return WindowIndexes(false);
}

QList<int> NxTVWallNormalScreen::GetAllWindowIndexs() const
{
    QList<int> indexes;
    for (int i = 0; i < m_lstWindows.size(); ++i)
        indexes.append(i);
    return indexes;
}

bool NxTVWallNormalScreen::SetWindowScale(int index, const StructScaleRect& scale)
{
    NxTVWallNormalWindow* window = GetWindow(index);
    if (!window)
        return false;
    window->SetScale(scale);
    return true;
}

bool NxTVWallNormalScreen::GetWindowScale(int index, StructScaleRect& out) const
{
    NxTVWallNormalWindow* window = GetWindow(index);
    if (!window)
        return false;
    out = window->GetScale();
    return true;
}

bool NxTVWallNormalScreen::SetWindowZValue(int index, double z, bool renumber)
{
    NxTVWallNormalWindow* target = GetWindow(index);
    if (!target)
        return false;
    // The old value has to be read before it is overwritten, as it marks the gap. With windows at
    // 1, 2 and 3, sending the first to 3 with renumber turns the others into 1 and 2. A window
    // leaving 0 or a negative value moves no others.
    const double old = target->zValue();
    target->setZValue(z);
    if (!renumber || m_lstWindows.size() == 1)
        return true;
    for (NxTVWallNormalWindow* window : m_lstWindows) {
        if (window->zValue() < 0)
            break;
        if (old > 0 && window != target && window->zValue() > old)
            window->setZValue(window->zValue() - 1);
    }
    return true;
}

double NxTVWallNormalScreen::GetWindowZValue(int index) const
{
    NxTVWallNormalWindow* window = GetWindow(index);
    // An unknown index gives -1, which a window may also hold as its real value, so it does not
    // prove that the window is missing.
    return window ? window->zValue() : -1.0;
}

double NxTVWallNormalScreen::GetMaxWindowZValue() const
{
    double z = 0.0;
    for (NxTVWallNormalWindow* window : m_lstWindows)
        z = std::max(z, window->zValue());
    return z;
}

void NxTVWallNormalScreen::SetWindowUserData(int index, const QVariant& data)
{
    if (NxTVWallNormalWindow* window = GetWindow(index))
        window->SetUserData(data);
}

QVariant NxTVWallNormalScreen::GetWindowUserData(int index) const
{
    NxTVWallNormalWindow* window = GetWindow(index);
    return window ? window->GetUserData() : QVariant();
}

void NxTVWallNormalScreen::SetWindowVolumeBtn(int index, bool on)
{
    if (NxTVWallNormalWindow* window = GetWindow(index))
        window->SetVolumeBtnStatus(on);
}

bool NxTVWallNormalScreen::GetWindowVolumeBtnStatus(int index) const
{
    NxTVWallNormalWindow* window = GetWindow(index);
    return window ? window->GetVolumeBtnStatus() : false;
}

// Works only inside a slot called by a window's signal, because sender() is null otherwise. It
// gives -1 for a window no longer in the list, and the slots then stay silent.
int NxTVWallNormalScreen::IndexOfSenderWindow() const
{
    auto* window = qobject_cast<NxTVWallNormalWindow*>(sender());
    return window ? m_lstWindows.indexOf(window) : -1;
}

void NxTVWallNormalScreen::OnWindowCloseBtnClicked()
{
    const int index = IndexOfSenderWindow();
    if (index >= 0)
        emit SignalWindowCloseBtnClicked(index);
}

void NxTVWallNormalScreen::OnWindowAudioBtnClicked()
{
    const int index = IndexOfSenderWindow();
    if (index >= 0)
        emit SignalWindowVolumeBtnClicked(index);
}

void NxTVWallNormalScreen::OnGeoChanged(StructScaleRect scale)
{
    const int index = IndexOfSenderWindow();
    if (index >= 0)
        emit SignalWindowGeoChanged(index, scale);
}

void NxTVWallNormalScreen::SetScale(const StructScaleRect& scale)
{
    m_stuScale = scale;
    // Outside a scene only the fractions are stored; itemChange applies them when the screen
    // enters one.
    if (scene())
        OnSceneRectChanged(scene()->sceneRect());
}

bool NxTVWallNormalScreen::GetScale(StructScaleRect& out) const
{
    out = m_stuScale;
    return true;
}

void NxTVWallNormalScreen::SetUserData(const QVariant& data)
{
    setData(kItemDataUserData, data);
}

QVariant NxTVWallNormalScreen::GetUserData() const
{
    return data(kItemDataUserData);
}

void NxTVWallNormalScreen::SetContentText(const QString& text)
{
    m_strContent = text;
    update();
}

// Applies to the windows open now; one opened later takes its interactivity from its own scale.
// Each window is disconnected first in both cases, so leaving free mode stops its close, audio and
// geometry reports.
void NxTVWallNormalScreen::SetFreeMode(bool free)
{
    setData(kItemDataFreeMode, free);
    for (NxTVWallNormalWindow* window : m_lstWindows) {
        window->SetInteractive(free);
        DisconnectWindow(window);
        if (free)
            ConnectWindow(window);
    }
}

bool NxTVWallNormalScreen::IsFreeMode() const
{
    // Before SetFreeMode has been called the data is an invalid QVariant, which reads as false.
    return data(kItemDataFreeMode).toBool();
}

bool NxTVWallNormalScreen::HasSelection() const
{
    if (isSelected())
        return true;
    for (NxTVWallNormalWindow* window : m_lstWindows)
        if (window->isSelected())
            return true;
    return false;
}

void NxTVWallNormalScreen::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QGraphicsWidget::paint(painter, option, widget);
    const QRectF bounds = boundingRect();
    painter->save();
    painter->setPen(FramePen(QColor(233, 234, 236, 255), 2.0));
    painter->drawRect(bounds);
    if (HasSelection()) {
        painter->setPen(FramePen(QColor(219, 221, 225, 255), 1.0));
        painter->drawRect(bounds.adjusted(0, 0, -1, -1));
    }
    // The title switch also governs the screen's content text, which is why SetWindowTitleShow
    // repaints the screen.
    if (!m_strContent.isEmpty() && m_bWindowTitleShow) {
        painter->setPen(Qt::white);
        m_contentLine.Draw(painter, bounds, m_strContent, font(), int(bounds.height() / 12), Qt::AlignCenter);
    }
    painter->restore();
}

QVariant NxTVWallNormalScreen::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // This notice comes before the change, so scene() is still the old scene and can be
    // disconnected. In the later ItemSceneHasChanged the value holds the new scene, or null when
    // the screen was only removed.
    if (change == ItemSceneChange && scene()) {
        disconnect(scene(), &QGraphicsScene::sceneRectChanged, this, &NxTVWallNormalScreen::OnSceneRectChanged);
    } else if (change == ItemSceneHasChanged) {
        if (QGraphicsScene* now = value.value<QGraphicsScene*>()) {
            connect(now, &QGraphicsScene::sceneRectChanged, this, &NxTVWallNormalScreen::OnSceneRectChanged);
            // The new scene's rectangle may never change again, so the screen is placed at once
            // instead of waiting for the signal.
            OnSceneRectChanged(now->sceneRect());
        }
    } else if (change == ItemSelectedHasChanged && value.toBool()) {
        emit SignalSelected();
        // Every screen's selection frame changes with the selection.
        if (scene())
            scene()->update();
    }
    return QGraphicsWidget::itemChange(change, value);
}

void NxTVWallNormalScreen::OnSceneRectChanged(const QRectF& rect)
{
    // Computed from the stored fractions each time, not from the current geometry, so rounding
    // does not add up over repeated scene resizes.
    setGeometry(ScreenRectInScene(m_stuScale, rect));
}

} // namespace NXGUI
