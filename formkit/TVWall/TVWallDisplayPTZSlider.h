#pragma once

// The vertical speed slider of a wall window's PTZ panel: a 22 × 154 track with
// a handle whose height gives the speed 1 (bottom) to 8 (top).
#include <QPoint>
#include <QWidget>

class QPushButton;

class TVWallDisplayPTZSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinValue = 1;
    static constexpr int kMaxValue = 8;

    explicit TVWallDisplayPTZSlider(QWidget* parent);

    // Puts the handle at the value's place (clamped to 1..8) without a signal.
    void SetValue(int value);
    int Value() const;
    QPushButton* Handle() const { return m_pHandle; }

signals:
    void valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_pHandle;
    bool m_bPressed = false;
    QPoint m_ptLast;
};
