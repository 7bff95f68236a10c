#pragma once

// Private part of the wall facade.
#include <QObject>

class QWidget;

namespace NXGUI {

class NxTVWallDisplayEagleEye;
class NxTVWallDisplayWnd;
class NxTVWallNormalWnd;
class NxTVWallOperateWnd;

class NxTVWallOperateWndPrivate : public QObject {
public:
    explicit NxTVWallOperateWndPrivate(NxTVWallOperateWnd* q);

    // The MDI wall when show mode 1 is selected, else null.
    NxTVWallDisplayWnd* DisplayWnd() const;
    // The graphics-view wall when show mode 0 is selected, else null.
    NxTVWallNormalWnd* NormalWnd() const;
    // Destroys a drawing later: the caller may be inside one of its signals.
    void Retire(QWidget* drawing);

    // Zoom geometry (all in float): the wall is between 1 and 10 times the facade.
    float ClampWidth(float v) const;
    float ClampHeight(float v) const;
    float ClampOffsetX(float size, float offset) const;
    float ClampOffsetY(float size, float offset) const;
    void MoveWallToOffsets();
    void UpdateEagleEye();
    void PlaceEagleEye();

    // Mouse wheel over the MDI wall becomes a zoom step.
    bool eventFilter(QObject* watched, QEvent* event) override;

    NxTVWallOperateWnd* q_ptr;
    NxTVWallNormalWnd* m_pNormalWnd = nullptr;
    NxTVWallDisplayWnd* m_pDisplayWnd = nullptr;
    NxTVWallDisplayEagleEye* m_pEagleEye = nullptr;
    int m_iShowMode = 0;
    bool m_bWheelZoom = true;
    float m_fOffsetX = 0;
    float m_fOffsetY = 0;
    float m_fBaseWidth = 0;
    float m_fBaseHeight = 0;
};

} // namespace NXGUI
