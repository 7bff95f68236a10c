#pragma once

// The overview item of the graphics-view wall, kept in the view's bottom-right
// corner: collapsed to an expand button, or expanded to a picture of the wall's
// cells with a red frame around the part the view shows. A click in the
// expanded overview centres the view there. Kit-internal; exported for the tests.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxEagleEyeArt.h>

#include <QGraphicsPolygonItem>
#include <QObject>

namespace NXGUI {

class FORMKIT_EXPORT NxTVWallNormalEagleEye : public QObject, public QGraphicsPolygonItem {
    Q_OBJECT
public:
    explicit NxTVWallNormalEagleEye(QGraphicsItem* parent = nullptr);
    ~NxTVWallNormalEagleEye() override;

    void SetGridCount(int rows, int cols);
    // Collapses an expanded overview.
    void Recover();
    bool IsCollapsed() const { return m_bCollapsed; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void SignalAreaChanged();

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void SetCollapsed(bool collapsed);

    EagleEyeArt m_art;
    bool m_bCollapsed = true;
    int m_nRows = 1;
    int m_nCols = 1;
};

} // namespace NXGUI
