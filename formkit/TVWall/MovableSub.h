#pragma once

// A transparent, frameless sub-window that carries one caption of a screen and
// lets the operator drag it inside the screen or resize it by its edges.
#include <formkit/FormkitExport.h>

#include <QColor>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>

class FORMKIT_EXPORT MovableSub : public QMdiSubWindow {
    Q_OBJECT
public:
    // Hit regions: 1 inside, 2 left, 3 top, 4 right, 5 bottom, 6 top-left,
    // 7 top-right, 8 bottom-right, 9 bottom-left.
    static constexpr int kEdge = 6;
    static constexpr int kMinSize = 25;

    MovableSub(QWidget* widget, QWidget* parent);

    QWidget* GetWidget() const { return m_pWidget; }
    // An opaque colour painted under the content; an invalid colour paints none.
    void SetBackdrop(const QColor& colour);
    QColor Backdrop() const { return m_backdrop; }

signals:
    void sgGeometryChanged();
    // True when the size is that of the press (a move or a click).
    void sgMouseReleased(bool move);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateHitRegion(const QPoint& global);

    QWidget* m_pWidget;
    bool m_bResizing = false;
    bool m_bMoving = false;
    QPoint m_ptLast;
    QRect m_rcPress;
    int m_nRegion = 0;
    QColor m_backdrop;
};
