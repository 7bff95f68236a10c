/*
 * Declares the widget through which callers reach the whole wall, with screens known by an int
 * index and windows by an id that counts only together with a screen index. Calls run inward from
 * the public methods, and ScreenAt is the one declared lookup from index to screen object. News
 * runs outward: the private slots mostly receive a window id or no id at all, and the matching
 * signals add the screen. Window ids can be used again after a close, so a stored id doesn't prove
 * that the same window is still there.
 */
#pragma once

// The MDI wall: a grid of physical cells with screens placed over it by scaled
// rectangles. It keeps the wall-wide flags, forwards per-screen and per-window
// operations to the screen addressed by index, and relays every screen signal
// with the screen's index in front.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QColor>
#include <QEvent>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

namespace NXGUI {

// Forward declarations are enough because the header uses both classes through pointers alone; a
// source file that calls into them needs their full definitions.
class NxTVWallDisplayScreen;
class NxTVWallDisplayWndPrivate;

class FORMKIT_EXPORT NxTVWallDisplayWnd : public QWidget {
    Q_OBJECT
public:
    using SelectionMode = WallSelectionMode;

    explicit NxTVWallDisplayWnd(QWidget* parent = nullptr);
    ~NxTVWallDisplayWnd() override;

    // Rows come first, the reverse of the usual x, y order; swapped arguments compile without a
    // warning.
    void SetTVWallGridCount(int rows, int cols);
    int GetRowCount() const { return m_iRows; }
    int GetColumnCount() const { return m_iCols; }
    int AddScreen(const StructScaleRect& scale, const QIcon& icon, const QString& title, const QVariant& userData);
    int AddScreen(const StructScaleRect& scale, const QVariant& userData);
    // Screens leave the list at once and are destroyed later.
    bool DeleteAllScreen();
    int GetScreenCount() const;
    int GetSelectedScreenIndex() const;
    void SetSelectedScreenIndex(int screen);
    void SetTVWallLockStatus(bool locked);
    bool GetTVWallLockStatus() const;
    void SetWindowTitleShow(bool show);
    // This setter and the next two store a flag and do nothing else: no repaint is requested here,
    // so a caller that needs the change on screen at once can't rely on the call alone.
    void ShowWndLockBtn(bool show) { m_bShowLockBtn = show; }
    void ShowWndAudioBtn(bool show) { m_bShowAudioBtn = show; }
    void ShowWndCircleBtn(bool show) { m_bShowCircleBtn = show; }
    void SetWindowSelectionMode(SelectionMode mode);
    SelectionMode GetWindowSelectionMode() const;
    // A fraction of the full extent, not pixels: on a width of 1000 pixels it equals one pixel.
    // Given to DockScaleRect as the precision, it becomes a margin of 0.002 of a cell.
    double GetWindowScalePrecision() const { return 0.001; }
    void SetPtzFrameSelectedEnable(bool enable);
    void SetDeviceType(bool noGap);
    QList<int> GetSelectedWindowIndexs() const;
    QList<int> GetUnSelectedWindowIndexs() const;
    void DeleteAllWindows();

    void SetScreenUserData(int screen, const QVariant& data);
    QVariant GetScreenUserData(int screen) const;
    // The result comes through the reference and success through the return value, so check the
    // bool before using the rectangle.
    bool GetScreenScale(int screen, StructScaleRect& scale) const;
    bool SetScreenTitle(int screen, const QString& title);
    bool SetScreenContentText(int screen, const QString& text);
    bool SetScreenWindowBackgroudColor(int screen, const QColor& colour, bool labelEventMode);
    // Takes a non-const reference, so a temporary can't be passed and the caller shouldn't count
    // on the vector staying unchanged.
    bool SetScreenOSDInfo(int screen, std::vector<StructOSDInfo>& items);
    void SetScreenOSDVisible(int screen, const std::vector<int>& ids, bool visible);
    bool SetScreenBaseMapShow(int screen, std::string path, bool show);
    // Reports no failure, unlike GetScreenScale; set both variables before the call so that a bad
    // index can be told from a real grid.
    void GetScreenGrid(int screen, int& rows, int& cols) const;

    int OpenWindow(int screen, const StructScaleRect& scale, const QVariant& userData);
    bool DeleteWindow(int screen, int window);
    void DeleteAllWindows(int screen);
    int GetWindowCount(int screen) const;
    QList<int> GetAllWindowIndexs(int screen) const;
    // Returns plain ints although user data is set as QVariant; for data that doesn't fit an int,
    // read each window with GetWindowUserData.
    QList<int> GetAllWindowUserDatas(int screen) const;
    // Takes one window in spite of the plural name; selecting several needs one call for each.
    void SetSelectedWindowIndexs(int screen, int window, bool select);
    bool SetWindowScale(int screen, int window, const StructScaleRect& scale);
    bool GetWindowScale(int screen, int window, StructScaleRect& scale) const;
    bool SetWindowZValue(int screen, int window, int z, bool renumber);
    int GetWindowZValue(int screen, int window) const;
    int GetMaxWindowZValue(int screen) const;
    // Unlike the overload above, this one also names the window that holds the top z value.
    void GetMaxWindowZValue(int screen, int& window, int& z) const;
    void SetWindowUserData(int screen, int window, const QVariant& data);
    QVariant GetWindowUserData(int screen, int window) const;
    // The window itself: another object once the window is closed and one opens under its id.
    QObject* GetWindowObject(int screen, int window) const;
    void SetWindowVolumeBtn(int screen, int window, bool on);
    void SetWindowLockBtn(int screen, int window, bool on);
    void SetWindowDockBtn(int screen, int window, bool on);
    void SetWindowMeetingBtn(int screen, int window, bool on);
    void SetWindowTourBtn(int screen, int window, bool on);
    void SetWindowPTZBtn(int screen, int window, bool open);
    bool GetWindowVolumeBtnStatus(int screen, int window) const;
    bool GetWindowLockBtnStatus(int screen, int window) const;
    bool GetWindowDockBtnStatus(int screen, int window) const;
    bool GetWindowMeetingBtnStatus(int screen, int window) const;
    bool GetWindowTourBtnStatus(int screen, int window) const;
    // Not const, unlike the getters around it, so it can't be called through a const wall.
    QWidget* GetWindowWidget(int screen, int window);
    void DeleteWindowWidget(int screen, int window);
    void HideWindowWidget(int screen, int window);
    void SetWindowContentText(int screen, int window, const QString& text);
    void SetWindowVideoWidgetText(int screen, int window, const QString& text);
    void SetWindowUpdateEnable(int screen, int window, bool enable);

signals:
    // Receivers should use the event during the call and not keep it: Qt events usually die once
    // delivery ends, which also rules out queued connections for signals that carry a QEvent
    // pointer.
    void SignalScreenEvent(int iScreen, QEvent* pEvent);
    void SignalScreenSelectedChanged(int iScreen);
    void SignalScreenCloseBtnClicked(int iScreen);
    void SignalWindowEvent(int iScreen, int iWindow, QEvent* pEvent);
    void SignalWindowSelectedChanged(int iScreen);
    void SignalWindowCloseBtnClicked(int iScreen, int iWindow);
    void SignalWindowVolumeBtnClicked(int iScreen, int iWindow);
    void SignalWindowLockBtnClicked(int iScreen, int iWindow);
    void SignalWindowDockBtnClicked(int iScreen, int iWindow);
    void SignalWindowMeetingBtnClicked(int iScreen, int iWindow);
    void SignalWindowTourBtnClicked(int iScreen, int iWindow);
    void SignalWindowPTZBtnClicked(int iScreen, int iWindow);
    // The type is spelled with its namespace because string-based connects compare parameter types
    // as text. A queued connection also needs the type registered with Qt's meta-object system.
    void SignalWindowGeoChanged(int iScreen, int iWindow, NXGUI::StructScaleRect struScale);
    void SignalDrawAreaOpenWindow(int iScreen, NXGUI::StructScaleRect struScale);
    void SignalWindowDoubleClicked(int iScreen);
    // Carries no index, like SignalWindowClicked, so a receiver that needs one has to ask the
    // wall, for instance through GetSelectedScreenIndex.
    void SignalScreenSelected();
    void SignalWindowClicked();
    void SignalScreenRightClick(int iScreen);
    void SignalWindow3DSite(int iScreen, int iWindow, int iXPos, int iYPos, int iMultiple);
    void SignalLabelEvent(int iScreen, int iLabelIndex, QEvent* pEvent);
    void SignalOSDGeoChanged(int iScreen, int osdId, QRect rect, bool move);
    void SignalOSDEvent(int iScreen, int osdId, int eventId);
    void SignalPTZEvent(int iScreen, int iWindow, int type, int step, bool stop);
    void SignalLockEvent(QString strLockInfo);

private slots:
    // These slots get no screen index, so the screen must be worked out from the emitting object.
    // Reach them through connections: in a direct call QObject::sender() is null.
    void OnWindowCloseBtnClicked(int window);
    void OnWindowVolumeBtnClicked(int window);
    void OnWindowLockBtnClicked(int window);
    void OnWindowDockBtnClicked(int window);
    void OnWindowMeetingBtnClicked(int window);
    void OnWindowTourBtnClicked(int window);
    void OnWindowPTZBtnClicked(int window);
    void OnWindowGeoChanged(int window, NXGUI::StructScaleRect scale);
    void OnWindowEvent(int window, QEvent* event);
    void OnScreenSelected();
    void OnWindowSelectedChanged();
    void OnDrawAreaOpenWindow(NXGUI::StructScaleRect scale);
    void OnScreenDropEvent(QEvent* event);
    void OnWindowDoubleClicked();
    void OnWindowClicked();
    void OnRightMenu(QPoint point);
    void OnWindow3DSite(int a, int b, int c, int d);
    void OnLabelEvent(int label, QEvent* event);
    void OnOSDGeoChanged(int osdId, QRect rect, bool move);
    void OnOSDEvent(int osdId, int eventId);
    void OnPTZEvent(int window, int type, int step, bool stop);
    void OnLockEvent(QString text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Const, yet it returns a mutable screen, which lets the const getters and the changing
    // methods share one lookup.
    NxTVWallDisplayScreen* ScreenAt(int screen) const;
    int IndexOfSender() const;

    // Has no default value, so the constructor must set it before any method reads it.
    NxTVWallDisplayWndPrivate* d_ptr;
    // A count of 0 is harmless to WallGridLines, whose loops start at 1 and then never reach the
    // division.
    int m_iRows = 0;
    int m_iCols = 0;
    bool m_bShowLockBtn = true;
    bool m_bShowAudioBtn = true;
    bool m_bShowCircleBtn = true;
    bool m_bLightSkin = true;
};

} // namespace NXGUI
