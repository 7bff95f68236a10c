#pragma once

// The overview of a zoomed wall in the facade's bottom-right corner: collapsed
// to a button, or expanded to a picture of the wall's cells with a red frame
// around the visible part. Pointing in the expanded overview asks the facade to
// show that part.
#include <QWidget>
#include <formkit/TVWall/NxEagleEyeArt.h>

namespace NXGUI {

class NxTVWallDisplayEagleEye : public QWidget {
    Q_OBJECT
public:
    explicit NxTVWallDisplayEagleEye(QWidget* parent);

    void SetGridCount(int rows, int cols);
    // The visible part as fractions of the wall.
    void SetArea(float x, float y, float width, float height);
    bool IsCollapsed() const { return m_bCollapsed; }
    QRectF Area() const { return QRectF(m_fX, m_fY, m_fWidth, m_fHeight); }

signals:
    void SignalAreaChanged();
    void SignalLocated(float fX, float fY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF InnerRect() const;
    void PointAt(const QPointF& point);

    EagleEyeArt m_art;
    bool m_bCollapsed = true;
    int m_nRows = 1;
    int m_nCols = 1;
    float m_fX = 0;
    float m_fY = 0;
    float m_fWidth = 0;
    float m_fHeight = 0;
};

} // namespace NXGUI
