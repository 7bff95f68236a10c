/*
 * Keeps the state, thumb position and colours of a self-painted switch. The flag and the thumb
 * position are separate: the flag changes at once, and the position may lag behind it while the
 * timer runs. Colours come in an enabled and a disabled set, each with a track colour for on and
 * off and a thumb colour. The colour setters only store, so a switch already on screen shows a new
 * colour at its next repaint.
 */
#pragma once

#include <formkit/FormkitExport.h>

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace NXGUI {

// An on/off switch: a filled track with a rectangular thumb that slides between
// the ends on a 10 ms timer.
class FORMKIT_EXPORT NxSwitchButton : public QWidget {
    Q_OBJECT
public:
    explicit NxSwitchButton(QWidget* parent = nullptr);

    // Does not emit toggled, so code can mirror an outside state without hearing its own change.
    void setToggle(bool state, bool animate);
    bool isToggled() const;
    // Left edge of the thumb in pixels from the widget's left; painting cuts it to a whole number.
    double thumbX() const { return m_dThumbX; }
    bool isSliding() const { return m_timer.isActive(); }

    QColor normalOpenColor() const { return m_normalOpenColor; }
    void SetNormalOpenColor(QColor color) { m_normalOpenColor = color; }
    QColor disableOpenColor() const { return m_disableOpenColor; }
    // Independent of the normal colour: changing that one later does not refade this one.
    void SetDisableOpenColor(QColor color) { m_disableOpenColor = color; }
    QColor normalCloseColor() const { return m_normalCloseColor; }
    void SetNormalCloseColor(QColor color) { m_normalCloseColor = color; }
    QColor disableCloseColor() const { return m_disableCloseColor; }
    void SetDisableCloseColor(QColor color) { m_disableCloseColor = color; }
    QColor thumbColor() const { return m_thumbColor; }
    void SetThumbColor(QColor color) { m_thumbColor = color; }
    QColor disableThumbColor() const { return m_disableThumbColor; }
    void SetDisableThumbColor(QColor color) { m_disableThumbColor = color; }

    // Stored for style sheets and callers; painting does not use them.
    double radius() const { return m_radius; }
    void SetRadius(double radius) { m_radius = radius; }
    short outHeight16() const { return m_outHeight; }
    void SetUserDefinedOutHeight(short value) { m_outHeight = value; }
    short InHeight16() const { return m_inHeight; }
    void SetUserDefinedInHeight(short value) { m_inHeight = value; }
    short width16() const { return m_width; }
    void SetUserDefinedWidth(short value) { m_width = value; }
    short margin16() const { return m_margin; }
    void SetUserDefinedMargin(short value) { m_margin = value; }

    // Both hints are QWidget's, which are invalid for a widget without a layout, so the owner has
    // to provide a size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Comes from a left-button release on an enabled switch and carries the new state.
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onTimeout();

private:
    void jumpThumb();

    bool m_bToggled = false;
    QTimer m_timer;
    // The first resize event replaces this 0 with a real end position.
    double m_dThumbX = 0;
    QColor m_normalOpenColor;
    QColor m_disableOpenColor;
    QColor m_normalCloseColor;
    QColor m_disableCloseColor;
    QColor m_thumbColor;
    QColor m_disableThumbColor;
    double m_radius = 0;
    short m_outHeight = 0;
    short m_inHeight = 0;
    short m_width = 0;
    short m_margin = 0;
};

} // namespace NXGUI
