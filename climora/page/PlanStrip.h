#pragma once

// The menu row's strip of plan buttons. The buttons keep the width their
// names need; where the row is too short for all of them, the strip shows
// as many as fit, with an arrow at each end that brings the earlier or the
// later ones into view (the mouse wheel does the same). So every plan stays
// findable and its name whole, whatever the window's width.

#include <QWidget>

class QToolButton;

class PlanStrip : public QWidget {
    Q_OBJECT
public:
    explicit PlanStrip(QWidget* parent = nullptr);

    // The widget holding the buttons in its layout; the strip shows it and
    // follows its size.
    void setButtons(QWidget* buttons);

    // As wide as all the buttons; at least one button and the arrows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Scrolls so that `button` (a child of the buttons' widget) shows whole.
    void showWhole(const QWidget* button);
    // The part of the buttons' widget that shows, in its coordinates.
    QRect shownPart() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Places the arrows, the view and the buttons for the strip's width.
    void lay();
    // The next button not shown whole on that side (-1 earlier, +1 later) comes into view.
    void step(int direction);
    int contentWidth() const;

    QWidget* m_view;      // clips the buttons' widget
    QWidget* m_buttons = nullptr;
    QToolButton* m_back;
    QToolButton* m_forward;
    int m_offset = 0; // pixels of the buttons' widget scrolled out on the left
};
