#pragma once

#include <formkit/FormkitExport.h>
#include <formkit/dialogs/NxWindowGeometryFactory.h>

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace NXGUI {

// The title bar of a frameless window: drags its window, toggles maximised/normal
// on a double click (when enabled), and turns presses in thin zones along its top,
// left and right edges into stretch signals that the window answers by resizing.
class FORMKIT_EXPORT NxBaseWindowTitle : public QWidget, public NxWindowGeometryFactory {
    Q_OBJECT
public:
    enum WindowStretchRectState {
        StretchNone = 0,
        StretchTopLeft = 1,
        StretchTop = 2,
        StretchTopRight = 3,
        StretchRight = 4,
        StretchBottomRight = 5,
        StretchBottom = 6,
        StretchBottomLeft = 7,
        StretchLeft = 8
    };

    // Thickness of the stretch zones across vertical and horizontal edges.
    static const int kZoneWidth = 4;
    static const int kZoneHeight = 4;

    explicit NxBaseWindowTitle(QWidget* parent = nullptr);
    ~NxBaseWindowTitle() override;

    void SetOpenWidgetMoveEnable(bool enable);
    void SetOpenDoubleClickEnable(bool enable);
    void calculateCurrentStrechRect();

    WindowStretchRectState currentStretchState() const { return m_eStretchState; }
    bool isStretching() const { return m_bStretching; }

signals:
    void SignalWndSizeStatusChanged();
    void SignalStartTitleStretch(int state, const QPoint& globalPos);
    void SignalTitleStretching(const QPoint& globalPos);
    void SignalEndTitleStretch();

public slots:
    void OnImitateDoubleClick();
    void OnShowMinimized();
    void OnShowMaximized();
    void OnShowNormal();
    void OnShowMaxOrNormal();

protected:
    WindowStretchRectState getCurrentStretchState(QPoint pos);
    void updateMouseStyle(WindowStretchRectState state);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* titleWindow() const;

    QPoint m_dragAnchor{-1, -1};
    bool m_bMoveEnable = true;
    bool m_bDoubleClickEnable = false;
    QRect m_rectTopLeft;
    QRect m_rectTopRight;
    QRect m_rectTop;
    QRect m_rectRight;
    QRect m_rectLeft;
    bool m_bStretching = false;
    WindowStretchRectState m_eStretchState = StretchNone;
};

} // namespace NXGUI
