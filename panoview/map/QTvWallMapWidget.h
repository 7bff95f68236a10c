#pragma once

// The wall map: the area that holds the wall canvas and, later, zooms and
// scrolls it with an eagle eye. Least stand-in: it holds the canvas and
// reports its resizes.

#include <QWidget>

class QTvWallMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit QTvWallMapWidget(QWidget* parent = nullptr);

    void SetTvWallRowCol(int rows, int cols);
    void SetScrollValues(int horizontal, int vertical);
    // A window of the canvas was pressed or changed.
    void OnWindowEvent();

signals:
    void sgnWheelEvent(int h, int v);
    void sgnResizeEvent();
    void sgnEagleEyeLocated(float fX, float fY);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_iRows = 1;
    int m_iCols = 1;
};
