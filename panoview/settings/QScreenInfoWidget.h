#pragma once

// One unit screen of a block in the screen power panel: a tile labelled
// "row-column" that a press selects or clears.

#include <QWidget>

class QScreenInfoWidget : public QWidget {
    Q_OBJECT
public:
    // row and column count from 1.
    QScreenInfoWidget(int row, int column, bool selected, QWidget* parent = nullptr);

    bool isSelected() const { return m_bSelected; }
    int Row() const { return m_iRow; }
    int Column() const { return m_iColumn; }

signals:
    void signSelectWidget();

public slots:
    void slotSelectWidget(int state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_iRow;
    int m_iColumn;
    bool m_bSelected;
    int m_iSkin; // 1 light, 2 dark, 0 another skin
};
