#pragma once

#include <formkit/FormkitExport.h>

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

// A soft shadow on chosen edges of another widget. It is a separate transparent,
// mouse-transparent widget that sits under the widget it serves (a frameless tool
// window of its own for a top-level window) and follows its geometry and visibility.
// Beside a window it shows only where a compositing manager runs; without one
// the window gets a one-pixel edge on the shadowed sides instead, in the colour
// the style sheet gives "pWindowEdge", so that it stands apart from what lies
// behind it.
class FORMKIT_EXPORT ShadowEffect : public QWidget {
public:
    enum FrameBit {
        Left = 1,
        Top = 2,
        Right = 4,
        Bottom = 8
    };
    typedef int Frame;

    ShadowEffect(const QColor& color, int width, ShadowEffect::Frame frame, bool hidden, int strength);
    ~ShadowEffect() override;

    void attachWidget(QWidget* widget);
    void dettachWidget();
    void setDefaultVisible(bool visible);
    void setValidRect(const QRect& rect);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The alpha of ring i (0 = innermost) and how far its lines reach past a
    // shadowed corner; exposed so callers and tests can reason about the rings.
    static int RingAlpha(int ring, int width, int strength);
    static int RingCornerReach(int ring, int width);

private:
    bool isWindow(QWidget* widget) const;
    void updatePos();
    void paintRings();
    // Under the attached window, where a compositing manager draws it.
    void showUnderWindow();
    // The window's own edge where no compositing manager draws the shadow.
    void showEdge(bool visible);

    QColor m_color;
    int m_width;
    Frame m_frame;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_edge;
    bool m_validRectSet = false;
    bool m_startHidden;
    QRect m_validRect;
    int m_strength;
};
