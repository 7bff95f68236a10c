#pragma once

// The horizontal slider of the wall settings panels, drawn entirely by the
// skin's style sheet: a groove ("groove"), a cover over its filled part
// ("grooveCover") and a handle ("handle"), each a child of its own. Only a
// drag of the handle changes the value; clicks on the groove, keys and the
// wheel do nothing.

#include <QPoint>
#include <QSize>
#include <QWidget>

class QFrame;
class QPushButton;

class SliderEx : public QWidget {
    Q_OBJECT
public:
    explicit SliderEx(QWidget* parent = nullptr);

    int value() const { return m_iValue; }
    int minimum() const { return m_iMin; }
    int maximum() const { return m_iMax; }
    // Take effect at the next layout (value, range or size change).
    void setHandleSize(const QSize& size) { m_handleSize = size; }
    void setGrooveEndSize(const QSize& size) { m_grooveEndSize = size; }

    QFrame* groove() const { return m_pGroove; }
    QFrame* grooveCover() const { return m_pGrooveCover; }
    QPushButton* handle() const { return m_pHandle; }

public slots:
    // The value becomes min, without valueChanged. max must exceed min.
    void setRange(int min, int max);
    // Bounded to the range; emits valueChanged only when the value changes.
    void setValue(int value);

signals:
    void valueChanged(int value);
    void sliderReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutChildren();
    int valueAt(int x) const;

    QFrame* m_pGroove;
    QFrame* m_pGrooveCover;
    QPushButton* m_pHandle;
    int m_iGrooveHeight = 10;
    int m_iMin = 0;
    int m_iMax = 10;
    int m_iValue = 0;
    QSize m_handleSize{20, 20};
    QSize m_grooveEndSize{20, 20};
    bool m_bPressed = false;
    QPoint m_lastPos;
};
