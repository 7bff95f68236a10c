#pragma once

// The eagle eye of the wall map: a miniature of the wall grid floating in the
// view's bottom-right corner, with a rectangle showing which part of the
// zoomed wall is in view. Collapsed it is a small icon; a click on it opens
// the miniature; clicking or dragging in the miniature moves the view there,
// and its corner triangle collapses it again.

#include <QPixmap>
#include <QPolygon>
#include <QWidget>

class TVWallEagleEye : public QWidget {
    Q_OBJECT
public:
    explicit TVWallEagleEye(QWidget* parent = nullptr);

    void SetRowCol(int rows, int cols);
    void SetArea(float x, float y, float width, float height);
    void Collapse();
    bool IsCollapsed() const { return m_bCollapsed; }
    int Rows() const { return m_iRows; }
    int Cols() const { return m_iCols; }
    QRectF Area() const { return QRectF(m_fAreaX, m_fAreaY, m_fAreaWidth, m_fAreaHeight); }
    // Where a press at a point would centre the view (fractions of the map).
    QPointF LocateAt(const QPoint& pos) const;

signals:
    void sgnAreaChanged();
    void sgnLocated(float fX, float fY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Expand();
    // In the corner triangle: collapse; elsewhere: centre the view there.
    void CollapseOrLocate(const QPoint& pos);
    void PaintExpanded(QPainter& painter);

    QPixmap m_pixArea;
    QPixmap m_pixExpand;
    QPixmap m_pixCollapsed;
    QPolygon m_polyArea;
    QPolygon m_polyExpand;
    QPolygon m_polyShrink;
    bool m_bCollapsed = true;
    bool m_bLightSkin = true;
    int m_iRows = 1;
    int m_iCols = 1;
    float m_fAreaX = 0;
    float m_fAreaY = 0;
    float m_fAreaWidth = 0;
    float m_fAreaHeight = 0;
};
