/*
 * Turns mouse input and caption data for one screen into window moves, selection changes and
 * signals. Mouse events arrive by two routes: those on the empty area through the screen's own
 * handlers, those on its windows through eventFilter. Both routes share the press point, the band
 * flags and the selection. The mouse code identifies a window by its position in m_lstWindows, so
 * an index carried by a signal holds only until that list changes. Caption items map by position
 * onto slots that are built on first use, and the reshaping of captions is queued so that many
 * changes end in one pass.
 */
#pragma once

// One screen of the MDI wall: a sub-window area over a rectangle of the wall
// that draws its split grid, hosts the windows opened on it, handles the mouse
// on them (NxTVWallDisplayScreenMouse.cpp) and shows its captions
// (NxTVWallDisplayScreenOSD.cpp).
#include <formkit/TVWall/NxTVWallDisplayWindow.h>
#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QColor>
#include <QList>
#include <QMap>
#include <QMdiArea>
#include <QPoint>
#include <QVariant>

#include <string>
#include <vector>

class MovableSub;
class QLabel;
class QPushButton;

namespace NXGUI {

class NxTVWallDisplayFrame;
class NxTVWallDisplayWnd;
class OsdCaptionLabel;
class OsdPointerWatch;
class QOSDShowLabel;

class NxTVWallDisplayScreen : public QMdiArea {
    Q_OBJECT
public:
    // Length of both caption arrays. SetOSDInfo cuts its input to this, so of ten items the first
    // eight are kept.
    static constexpr int kOsdSlots = 8;
    // Used on all four sides by both WindowPress and UpdateCursor, so the cursor changes exactly
    // where a press would find the border.
    static constexpr double kBorderMargin = 6.0;
    // Windows smaller than this are only moved, never resized by their border.
    static constexpr int kResizableWidth = 50;
    // Falling below one of the two limits is enough: a window of 200 by 29 pixels can only be
    // moved.
    static constexpr int kResizableHeight = 30;

    NxTVWallDisplayScreen(NxTVWallDisplayWnd* wall, int rows, int cols, bool showLockBtn, bool showAudioBtn,
                          bool showCircleBtn, QWidget* parent);
    ~NxTVWallDisplayScreen() override;

    int OpenWindow(const StructScaleRect& scale, const QVariant& userData, bool showTitle);
    // Takes the window out of the list at once and destroys it later, so a
    // window may be deleted from inside its own signals.
    bool DeleteWindow(int window);
    void DeleteAllWindows();
    NxTVWallDisplayWindow* GetWindow(int window) const;
    int GetWindowCount() const { return m_lstWindows.size(); }
    bool SetWindowScale(int window, const StructScaleRect& scale);
    bool GetWindowScale(int window, StructScaleRect& scale) const;
    bool SetWindowZValue(int window, int value, bool renumber);
    int GetWindowZValue(int window) const;
    int GetMaxWindowZValue() const;
    void GetMaxWindowZValue(int& window, int& value) const;
    QList<int> GetAllWindowIndexs() const;
    QList<int> GetAllWindowUserDatas() const;
    QList<int> GetSelectedWindowIndexs() const;
    QList<int> GetUnSelectedWindowIndexs() const;
    void SetSelectedWindowIndex(int window, bool select);
    void ClearWindowSelection();
    void SetWindowUserData(int window, const QVariant& data);
    QVariant GetWindowUserData(int window) const;
    void SetWindowPair(int window, NxTVWallDisplayWindow::Pair pair, bool on);
    bool GetWindowPair(int window, NxTVWallDisplayWindow::Pair pair) const;
    void SetWindowPTZBtn(int window, bool open);
    QWidget* GetWindowWidget(int window);
    void DeleteWindowWidget(int window);
    void HideWindowWidget(int window);

    void SetUserData(const QVariant& data) { m_userData = data; }
    QVariant GetUserData() const { return m_userData; }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void SetScale(const StructScaleRect& scale);
    bool GetScale(StructScaleRect& scale) const;
    // Accepts the icon and ignores it, as SetTitle does with its text.
    void SetIcon(const QIcon&) {}
    void SetTitle(const QString&) {}
    void SetContentText(const QString& text);
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void SetTVWallLockStatus(bool locked);
    void SetLightStyle(bool light);
    void SetDeviceType(bool noGap) { m_bDeviceType = noGap; }
    void SetPtzFrameSelectedEnable(bool enable) { m_bPtzFrameSelectEnable = enable; }
    void UpdateScreenGeometry();

    // Captions and base picture.
    void SetOSDInfo(std::vector<StructOSDInfo>& items);
    // The ids do not narrow the call: it applies to the slots of the items last given to
    // SetOSDInfo.
    void SetOSDVisible(const std::vector<int>& ids, bool visible);
    void ShowStaticOSDInfo();
    // With labelEventMode on, captions take the mouse and windows get no handling from the screen;
    // turning it off also hides the captions.
    void SetWindowBackgroudColor(const QColor& colour, bool labelEventMode);
    // Stores the path even when show is false. A path containing ".yuv" has everything from its
    // last dot replaced: "maps/a.yuv" becomes "maps/a.jpg".
    void SetBaseMapShow(std::string path, bool show);
    std::string GetBaseMapPath() const { return m_strBaseMapPath; }
    bool IsBaseMapShown() const { return m_bBaseMapShow; }

    // Size of the area the windows live in.
    QSize AreaSize() const;
    double Precision() const;

signals:
    void SignalCloseBtnClicked();
    void SignalSelected();
    void SignalWindowCloseBtnClicked(int iOpenWindow);
    void SignalWindowVolumeBtnClicked(int iOpenWindow);
    void SignalWindowLockBtnClicked(int iOpenWindow);
    void SignalWindowDockBtnClicked(int iOpenWindow);
    void SignalWindowMeetingBtnClicked(int iOpenWindow);
    void SignalWindowTourBtnClicked(int iOpenWindow);
    void SignalWindowPTZBtnClicked(int iOpenWindow);
    void SignalWindowGeoChanged(int iOpenWindow, NXGUI::StructScaleRect struScale);
    // The event belongs to Qt and lives only while it is being handled, so a receiver must be
    // connected directly, not queued. The same goes for the other signals that carry a QEvent.
    void SignalWindowEvent(int iOpenWindow, QEvent* pEvent);
    void SignalWindowSelectedChanged();
    void SignalWindowDoubleClicked();
    // Edges are fractions of the area: in 400 by 200 pixels, a drag from (100,50) to (300,150)
    // gives 0.25, 0.25, 0.75, 0.75.
    void SignalDrawAreaOpenWindow(NXGUI::StructScaleRect struScale);
    void SignalScreenDropEvent(QEvent* pEvent);
    // Sent for a click that left the selection as it was; otherwise SignalWindowSelectedChanged
    // goes out instead.
    void SignalWindowClicked();
    void Signal3DSite(int, int, int, int);
    void SignalLabelEvent(int iLabelIndex, QEvent* pEvent);
    // The rectangle is in the units of PixelsToOsdUnits, not in pixels.
    void SignalOSDGeoChanged(int osdId, QRect rect, bool move);
    // eventId is 1 for the edit button and 0 for the close button.
    void SignalOSDEvent(int osdId, int eventId);
    void SignalPTZEvent(int iWindow, int type, int step, bool stop);
    void SignalLockEvent(QString strLockInfo);

private slots:
    void OnGeoChanged(NXGUI::StructScaleRect scale);
    void OnOSDMouseReleased(bool move);
    void OnOSDEditButtonClicked();
    void OnOSDCloseButtonClicked();
    void OnPTZEvent(int type, int step, bool stop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // True means the event was the enter or leave of a caption's label and has been used for its
    // hover state.
    virtual bool OSDLabelEventFilter(QObject* watched, QEvent* event);

private:
    // host and label are null until EnsureOSDSlots runs, the buttons until the first hover. The
    // whole slot is reset when its host is destroyed, so test the pointers before use.
    struct OsdSlot {
        MovableSub* host = nullptr;
        OsdCaptionLabel* label = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* close = nullptr;
        // A clear background shows only the letters, and the buttons while
        // the pointer is anywhere in the caption's rectangle.
        bool clear = false;
        // While this is true for at least one slot, the pointer watch stays on.
        bool hovered = false;
        QColor back;
    };

    int IndexOfSender() const;
    void RelayWindowButton(void (NxTVWallDisplayScreen::*signal)(int));
    void RetireWindow(NxTVWallDisplayWindow* window);
    void RaiseOSDHosts();

    // Mouse (NxTVWallDisplayScreenMouse.cpp).
    bool UpdateWindowSelection(NxTVWallDisplayWindow* window, bool press);
    bool WindowMouseEvent(NxTVWallDisplayWindow* window, int index, QMouseEvent* event);
    void WindowPress(NxTVWallDisplayWindow* window, int index, QMouseEvent* event);
    void WindowMove(NxTVWallDisplayWindow* window, QMouseEvent* event);
    void WindowRelease(NxTVWallDisplayWindow* window, QMouseEvent* event);
    void UpdateCursor(NxTVWallDisplayWindow* window, const QPoint& pos);
    void MoveSelectedWindows(const QPoint& delta);
    bool SelectTouchedWindows(const QRect& band);
    QRect DragRect() const;
    void EndWindowDrag();
    int SelectionMode() const;

    // Captions (NxTVWallDisplayScreenOSD.cpp).
    void BuildOSDSlot(int slot);
    void EnsureOSDSlots();
    void EnsureOSDButtons(OsdSlot& slot);
    void ShowOSDItem(int slot);
    // Each shown caption leaves the title bars of the windows under it free
    // (a hole in its shape), so their buttons show and take the clicks. Worked
    // out once the events of the moment are handled.
    void ScheduleOSDMasks();
    void UpdateOSDMasks();
    void ApplyOSDBackdrop(OsdSlot& slot);
    void SetOSDHovered(OsdSlot& slot, bool hovered);
    void UpdateOSDPointerWatch();
    // Tests the host's full rectangle in global coordinates and ignores its mask, so gaps between
    // the letters count as inside.
    bool PointerOver(const OsdSlot& slot, const QPoint& global) const;
    void TrackOSDPointer(const QPoint& global);
    // Takes a pointer to member so that one search serves both buttons. It relies on sender(), so
    // call it only from a slot run by a signal; -1 means no match.
    int SlotOfSender(QPushButton* OsdSlot::*button) const;
    void OnOSDHostDestroyed(QObject* host);

    NxTVWallDisplayWnd* m_pWall;
    int m_nRows;
    int m_nCols;
    QVariant m_userData;
    StructScaleRect m_scale{0, 0, 0, 0, true};
    QString m_strContentText;
    bool m_bSelected = false;
    QList<NxTVWallDisplayWindow*> m_lstWindows;

    // Mouse interaction.
    QPoint m_ptPress;
    // In viewport coordinates, like m_ptPress; DragRect spans the two.
    QPoint m_ptCurrent;
    bool m_bDrawing = false;
    bool m_bBand = false;
    // Set when a drag starts on an unselected window outside single selection: the drag then draws
    // a band instead of moving windows.
    bool m_bPressSelects = false;
    bool m_bPressed = false;
    // Set once the pointer has gone beyond the start-drag distance, even if a lock then refuses
    // the move.
    bool m_bMoving = false;
    bool m_bResizing = false;
    // 1 to 8 are border regions that can resize; 0 is set for windows too small for that.
    int m_nResizeRegion = 0;
    NxTVWallDisplayWindow* m_pPressedWindow = nullptr;
    // Geometry at the press. Resizing works from these fixed values, so steps do not add up
    // errors.
    WindowDragStart m_dragStart;
    // Where the selected windows stood when the move began. The keys are plain pointers: check
    // them against m_lstWindows before use once signals have gone out.
    QMap<NxTVWallDisplayWindow*, QPoint> m_mapMoveStart;
    // Refreshed on window moves and read at release, where it decides between committing the drag
    // and reporting the refusal.
    bool m_bLocked = false;
    QString m_strLockText;

    NxTVWallDisplayFrame* m_pBandFrame;
    NxTVWallDisplayFrame* m_pDrawFrame;
    QColor m_clrWindowBackground;
    bool m_bLabelEventMode = false;
    QOSDShowLabel* m_osdLabels[kOsdSlots] = {};
    bool m_bOSDVisible = false;
    OsdSlot m_osdSlots[kOsdSlots];
    bool m_bOsdSlotsBuilt = false;
    // Collapses repeated requests into one queued UpdateOSDMasks.
    bool m_bOsdMasksPending = false;
    QObject* m_pOsdHostWatch;
    OsdPointerWatch* m_pOsdPointerWatch;
    std::vector<StructOSDInfo> m_vsOSDInfo;
    // Item k is shown in slot k.
    std::vector<StructOSDInfo> m_vsStaticOSDInfo;
    bool m_bBaseMapShow = false;
    std::string m_strBaseMapPath;
    bool m_bDeviceType = false;
    bool m_bShowLockBtn;
    bool m_bShowAudioBtn;
    bool m_bShowCircleBtn;
    bool m_bPtzFrameSelectEnable = false;
    bool m_bWallLocked = false;
    bool m_bLightStyle = true;
    // Stops OnOSDHostDestroyed from rebuilding slots while the screen itself is going away.
    bool m_bClosing = false;
};

} // namespace NXGUI
