#pragma once

// A plan's preview kept as a picture: painted once, then every repaint of its
// tile (a scroll, a hover, the list moving) only draws the picture. It is
// painted again when the plan changes (invalidate), or when the size, the
// skin or the first pen asked for differ from the picture's. GUI thread.

#include <services/tvwall/PrePlanRecords.h>

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;

class PlanPreviewPicture {
public:
    // What the picture shows and how: the plan painted into `area` at `offset`
    // of a transparent picture of `size`, starting with a pen of `pen`.
    struct Look {
        QSize size;
        QPoint offset;
        QSize area;
        QColor pen;
        bool windows = true;
        bool background = false;
        bool captions = false;
    };

    // Draws the picture at (0, 0) of the painter, painting it first when needed.
    void draw(QPainter& painter, const Panolink::PrePlanInfo_t& plan, const Look& look);
    // The plan changed: the next draw paints it again.
    void invalidate() { m_picture = QPixmap(); }

private:
    QPixmap m_picture;
    QSize m_size;
    QColor m_pen;
    bool m_dark = false;
};
