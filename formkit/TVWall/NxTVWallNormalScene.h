#pragma once

// The graphics-view wall's scene: holds the screen items and paints the wall's
// grid of physical cells as a dashed background that shows through them.
// Kit-internal; exported for the tests.
#include <formkit/FormkitExport.h>

#include <QGraphicsScene>

namespace NXGUI {

class FORMKIT_EXPORT NxTVWallNormalScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit NxTVWallNormalScene(QObject* parent);
    ~NxTVWallNormalScene() override;

    void SetGridCount(int rows, int cols);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }

protected:
    // The view zooms on the wheel; the scene must not pass it on to scroll.
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    int m_nRows = 1;
    int m_nCols = 1;
};

} // namespace NXGUI
