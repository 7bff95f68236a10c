#pragma once

// The rectangles a screen shows while the operator drags on it: the rubber
// band (kind 0) and the rectangle drawn to open a window (kind 1).
#include <QWidget>

namespace NXGUI {

class NxTVWallDisplayFrame : public QWidget {
    Q_OBJECT
public:
    enum Kind {
        BandFrame = 0,
        DrawFrame = 1
    };

    NxTVWallDisplayFrame(int kind, QWidget* parent);
    void SetLightStyle(bool light) { m_bLightStyle = light; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nKind;
    bool m_bLightStyle = true;
};

} // namespace NXGUI
