#pragma once

// One screen of the graphics-view wall: an item in the wall's scene that
// places itself from its fractions of the wall and follows the scene rectangle,
// paints its frame, selection frame and content text, and keeps its user data
// and free mode in the item's data. Kit-internal; exported for the tests.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QGraphicsWidget>
#include <QIcon>
#include <QVariant>

class QEvent;
class QGraphicsRectItem;

namespace NXGUI {

class NxTVWallNormalWnd;

// Keys of the graphics items' data shared by the wall's screens and windows.
enum NormalItemDataKey {
    kItemDataButtonId = 100, // a title button's id; 200 marks a screen close button
    kItemDataUserData = 101, // the caller's user data of a screen or window
    kItemDataFreeMode = 102, // a screen's free mode
};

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
    bool HasSelection() const;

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

private slots:
    void OnSceneRectChanged(const QRectF& rect);

private:
    NxTVWallNormalWnd* m_pWall;
    int m_nRows;
    int m_nCols;
    StructScaleRect m_stuScale;
    QString m_strContent;
    // Shown while the user draws a window to open and while a rubber band selects.
    QGraphicsRectItem* m_pDrawFrame = nullptr;
    QGraphicsRectItem* m_pBandFrame = nullptr;
    bool m_bWindowTitleShow = true;
};

} // namespace NXGUI
