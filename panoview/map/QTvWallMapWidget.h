#pragma once

// The wall map: holds the wall canvas, paints the wall background and zooms
// with the mouse wheel up to ten times its view, keeping the wall point under
// the cursor in place. Its offsets inside the view are zero or negative (the
// map moves up and left when larger than the view); the page keeps its scroll
// bars in step through the map's signals and SetOffset. The eagle eye floats
// near the view's bottom-right corner, leaving the wall's corner to the drag.

#include <QPointer>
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
    // The wall drawn on the map: the eagle eye's miniature and box are of it,
    // not of the margins around it.
    void SetContent(QWidget* content);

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HasView() const { return m_fViewWidth > 0 && m_fViewHeight > 0; }
    void UpdateEagleEyeArea();
    // The content's rectangle on the map (the whole map without content).
    QRectF ContentRect() const;

    TVWallEagleEye* m_pEagleEye = nullptr;
    QPointer<QWidget> m_pContent;
    float m_fOffsetX = 0;
    float m_fOffsetY = 0;
    float m_fViewWidth = 0;
    float m_fViewHeight = 0;
};
