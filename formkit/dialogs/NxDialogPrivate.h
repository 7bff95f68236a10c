/*
 * Holds the state of one dialog and the slots that its title bar and closing animation call. Two
 * groups of fields matter most: the saved values, filled by done() and consumed by
 * OnDoneAnimaFinished(), and the stretch fields, set when a drag begins and read at each step.
 */
#pragma once

// Private part of NxDialog; included by the kit's own sources only.
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QHBoxLayout;
class QToolButton;

namespace NXGUI {

class NxDialog;
class NxDialogFlash;

class NxDialogPrivate {
public:
    explicit NxDialogPrivate(NxDialog* q) : q_ptr(q) {}

    void OnSizeStatusChanged();
    void OnDoneAnimaFinished();
    void OnStartTitleStretch(int state, QPoint pos);
    void OnTitleStretching(QPoint pos);
    void OnEndTitleStretch();

    void calculateStretchRects();
    int stretchStateAt(const QPoint& pos) const;
    void updateCursor(int state);
    void stretchStep();
    void restoreRememberedSize(const QSize& defaultSize);

    NxDialog* q_ptr;
    QString name;
    QHBoxLayout* customTitleLayout = nullptr;
    QToolButton* maxButton = nullptr;
    QPixmap borderImage;
    NxDialogFlash* flash = nullptr;
    // The latest result passed to done() during the animation wins.
    int pendingResult = -1;
    QRect savedGeometry;
    double savedOpacity = -1.0;
    QSize savedMinimumSize;
    bool closeAnimaEnabled = true;
    // What the closing animation saved, so that only that is restored.
    bool geometrySaved = false;
    bool opacitySaved = false;
    bool minimumSizeSaved = false;
    bool closing = false;
    QRect rectTopLeft, rectBottomLeft, rectTopRight, rectBottomRight;
    QRect rectTop, rectRight, rectBottom, rectLeft;
    bool stretching = false;
    // Edge code from 1 to 8, or 0 for none.
    int stretchState = 0;
    QPoint pressPoint;
    QPoint currentPoint;
    // Stays fixed during a drag; each step is computed from it.
    QRect startGeometry;
    bool supportStretch = false;
};

} // namespace NXGUI
