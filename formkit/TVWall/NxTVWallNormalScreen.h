#pragma once

// One screen of the graphics-view wall: an item in the wall's scene that
// places itself from its fractions of the wall and follows the scene rectangle,
// paints its frame, selection frame and content text, and keeps its user data
// and free mode in the item's data. Kit-internal; exported for the tests.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxElidedTextLine.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QGraphicsWidget>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QVariant>

class QEvent;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;

namespace NXGUI {

class NxTVWallNormalWnd;
class NxTVWallNormalWindow;

// Keys of the graphics items' data shared by the wall's screens and windows.
enum NormalItemDataKey {
    kItemDataButtonId = 100, // a title button's id, or kScreenCloseButtonId
    kItemDataUserData = 101, // the caller's user data of a screen or window
    kItemDataFreeMode = 102, // a screen's free mode
};

// The button id of a screen's own close button (the windows' title buttons
// count from 0).
constexpr int kScreenCloseButtonId = 200;

class FORMKIT_EXPORT NxTVWallNormalScreen : public QGraphicsWidget {
    Q_OBJECT
public:
    NxTVWallNormalScreen(NxTVWallNormalWnd* wall, int rows, int cols, QGraphicsItem* parent = nullptr);
    ~NxTVWallNormalScreen() override;

    void SetWindowTitleShow(bool show);
    void SetScale(const StructScaleRect& scale);
    bool GetScale(StructScaleRect& out) const;
    void SetUserData(const QVariant& data);
    QVariant GetUserData() const;
    // Screens have no icon or title of their own.
    void SetIcon(const QIcon&) {}
    void SetTitle(const QString&) {}
    void SetContentText(const QString& text);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void SetFreeMode(bool free);
    bool IsFreeMode() const;
    // The screen item or one of its windows is selected.
    bool HasSelection() const;

    // Windows: a window's index is its place in the list; titles read 1..count.
    int OpenWindow(const StructScaleRect& scale, const QVariant& userData, bool audioButton);
    // The window leaves the list at once and is destroyed later, so a caller may
    // delete it from inside one of its own signals.
    bool DeleteWindow(int index);
    void DeleteAllWindows();
    NxTVWallNormalWindow* GetWindow(int index) const;
    int GetWindowCount() const { return m_lstWindows.size(); }
    void ClearWindowSelection();
    // Selects that window alone, or with select false leaves every window unselected.
    void SetSelectedWindowIndex(int index, bool select = true);
    QList<int> GetSelectedWindowIndexs() const;
    QList<int> GetUnSelectedWindowIndexs() const;
    QList<int> GetAllWindowIndexs() const;
    bool SetWindowScale(int index, const StructScaleRect& scale);
    bool GetWindowScale(int index, StructScaleRect& out) const;
    // With renumber, the windows above the value the window leaves move down
    // one, closing the gap (in index order, up to the first negative value).
    bool SetWindowZValue(int index, double z, bool renumber = false);
    double GetWindowZValue(int index) const;
    // The largest of 0 and every window's stacking value.
    double GetMaxWindowZValue() const;
    void SetWindowUserData(int index, const QVariant& data);
    QVariant GetWindowUserData(int index) const;
    void SetWindowVolumeBtn(int index, bool on);
    bool GetWindowVolumeBtnStatus(int index) const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void SignalCloseBtnClicked();
    void SignalSelected();
    void SignalWindowCloseBtnClicked(int iOpenWindow);
    void SignalWindowVolumeBtnClicked(int iOpenWindow);
    void SignalWindowGeoChanged(int iOpenWindow, NXGUI::StructScaleRect struScale);
    void SignalWindowEvent(int iOpenWindow, QEvent* pEvent);
    void SignalWindowSelectedChanged();
    void SignalDrawAreaOpenWindow(NXGUI::StructScaleRect struScale);
    void SignalWindowDoubleClicked();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    // The empty area: selection, draw-to-open and rubber band.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    // Every event of the screen's windows, before the window sees it.
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

private slots:
    void OnSceneRectChanged(const QRectF& rect);
    void OnWindowCloseBtnClicked();
    void OnWindowAudioBtnClicked();
    void OnGeoChanged(NXGUI::StructScaleRect struScale);

private:
    int SelectionMode() const;
    double ScalePrecision() const;
    int IndexOfSenderWindow() const;
    void ConnectWindow(NxTVWallNormalWindow* window);
    void DisconnectWindow(NxTVWallNormalWindow* window);
    void RenumberWindows();
    void RetireWindow(NxTVWallNormalWindow* window);
    // Selects the unselected windows that touch the band; true when any did.
    bool SelectWindowsInBand();
    bool DeselectWindows();
    // Indexes of the windows whose selection is that state.
    QList<int> WindowIndexes(bool selected) const;
    void ResetDrag();
    bool WindowPress(int index, NxTVWallNormalWindow* window, QGraphicsSceneMouseEvent* event);
    void WindowMove(int index, NxTVWallNormalWindow* window, QGraphicsSceneMouseEvent* event);
    bool WindowRelease(int index, NxTVWallNormalWindow* window, QGraphicsSceneMouseEvent* event);
    void WindowHover(int index, NxTVWallNormalWindow* window, QGraphicsSceneHoverEvent* event);
    void MoveWindows(NxTVWallNormalWindow* window, QGraphicsSceneMouseEvent* event);
    QRectF RectInScreen(const QGraphicsItem* window) const;

    NxTVWallNormalWnd* m_pWall;
    int m_nRows;
    int m_nCols;
    StructScaleRect m_stuScale;
    QString m_strContent;
    NxElidedTextLine m_contentLine;
    QList<NxTVWallNormalWindow*> m_lstWindows;
    // The windows of a move or resize and where they were when it began.
    QMap<QGraphicsItem*, QPointF> m_mapMoveStart;
    bool m_bMoving = false;
    bool m_bResizing = false;
    bool m_bBandSelecting = false;
    QPointF m_ptPress;
    // Shown while the user draws a window to open and while a rubber band selects.
    QGraphicsRectItem* m_pDrawFrame = nullptr;
    QGraphicsRectItem* m_pBandFrame = nullptr;
    // In the top right corner; a click on it emits SignalCloseBtnClicked.
    QGraphicsPixmapItem* m_pCloseBtn = nullptr;
    int m_nResizeRegion = 0;
    double m_dRightOffset = 0.0;
    double m_dBottomOffset = 0.0;
    bool m_bWindowTitleShow = true;
};

} // namespace NXGUI
