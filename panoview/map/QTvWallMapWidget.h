#pragma once

// The wall map: holds the wall canvas, paints the wall background and zooms
// with the mouse wheel up to ten times its view, keeping the wall point under
// the cursor in place. Its offsets inside the view are zero or negative (the
// map moves up and left when larger than the view); the page keeps its scroll
// bars in step through the map's signals and SetOffset. The eagle eye floats
// near the view's bottom-right corner, leaving the wall's corner to the drag.

#include <QWidget>

class TVWallEagleEye;

class QTvWallMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit QTvWallMapWidget(QWidget* parent = nullptr);

    void SetTvWallRowCol(int rows, int cols);
    // The page's scroll values: offsets := (-horizontal, -vertical).
    void SetOffset(int horizontal, int vertical);
    void CollapseEagleEye();

    TVWallEagleEye* EagleEye() const { return m_pEagleEye; }
    QPointF Offset() const { return QPointF(m_fOffsetX, m_fOffsetY); }
    QSizeF ViewSize() const { return QSizeF(m_fViewWidth, m_fViewHeight); }

signals:
    void sgnWheelEvent(int nHorOffset, int nVerOffset);
    void sgnResizeEvent();
    void sgnEagleEyeLocated(float fX, float fY);

public slots:
    void OnEagleEyeAreaChanged();
    void OnEagleEyeLocated(float fX, float fY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool HasView() const { return m_fViewWidth > 0 && m_fViewHeight > 0; }
    void UpdateEagleEyeArea();

    TVWallEagleEye* m_pEagleEye = nullptr;
    float m_fOffsetX = 0;
    float m_fOffsetY = 0;
    float m_fViewWidth = 0;
    float m_fViewHeight = 0;
};
