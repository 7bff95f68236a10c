#pragma once

// A frame the operator moves (drag inside) and resizes (drag an edge or a
// corner) with the mouse, kept inside its parent and never below 24 pixels
// in either direction.

#include <QFrame>
#include <QPoint>

class MovableContainer : public QFrame {
    Q_OBJECT
public:
    enum Zone {
        None = 0,
        Inside,
        LeftEdge,
        TopEdge,
        RightEdge,
        BottomEdge,
        TopLeft,
        TopRight,
        BottomRight,
        BottomLeft
    };

    MovableContainer(QWidget* content, QWidget* parent);

    QWidget* Content() const { return m_pContent; }
    // The zone of a point given in the parent's coordinates.
    Zone HitZone(const QPoint& parentPoint) const;

signals:
    void sgGeometryChanged();
    void sgMouseReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Move(const QPoint& delta);
    void Resize(const QPoint& delta);
    void UpdateCursor();

    QWidget* m_pContent;
    bool m_bMoving = false;
    bool m_bResizing = false;
    QPoint m_lastPos;
    Zone m_zone = None;
};
