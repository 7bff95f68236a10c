#pragma once

// The wall facade: the one class of the wall display widgets that pages use.
// It owns the drawing of the selected show mode (0: the graphics-view wall, 1: the MDI wall) and forwards
// every operation to it, re-emitting its signals under the same names. In mode 1
// it also zooms the wall with the mouse wheel and keeps an eagle eye in step.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QColor>
#include <QEvent>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

namespace NXGUI {

class NxTVWallOperateWndPrivate;

class FORMKIT_EXPORT NxTVWallOperateWnd : public QWidget {
    Q_OBJECT
public:
    using SelectionMode = WallSelectionMode;

    explicit NxTVWallOperateWnd(QWidget* parent = nullptr);
    ~NxTVWallOperateWnd() override;

    // 0 selects the graphics-view wall, 1 the MDI wall. Switching destroys the other drawing (later, so a
    // switch may come from inside one of its signals).
    void SetShowMode(int mode);
    int GetShowMode() const;
    // The MDI wall zooms with the wheel itself (the default); off, the wheel
    // goes on to the facade's parents, for a host that zooms the facade.
    void SetWheelZoom(bool enabled);

    int AddScreen(const StructScaleRect& scale, const QVariant& userData);
    int AddScreen(const StructScaleRect& scale, const QIcon& icon, const QString& title, const QVariant& userData);
    bool DeleteAllScreen();
    int GetScreenCount() const;
    void SetTVWallGridCount(int rows, int cols);
    int GetRowCount() const;
    int GetColumnCount() const;
    QRect GetTVWallRect() const;
    bool GetScreenScale(int screen, StructScaleRect& scale) const;
    bool SetScreenTitle(int screen, const QString& title);
    bool SetScreenContentText(int screen, const QString& text);
    void SetScreenUserData(int screen, const QVariant& data);
    QVariant GetScreenUserData(int screen) const;
    int GetSelectedScreenIndex() const;
    void SetSelectedScreenIndex(int screen);
    int OpenWindow(int screen, const StructScaleRect& scale, const QVariant& userData);
    bool DeleteWindow(int screen, int window);
    void DeleteAllWindows();
    void DeleteAllWindows(int screen);
    int GetWindowCount(int screen) const;
    QList<int> GetAllWindowIndexs(int screen) const;
    QList<int> GetSelectedWindowIndexs() const;
    QList<int> GetUnSelectedWindowIndexs() const;
    void SetSelectedWindowIndexs(int screen, int window, bool select);
    bool SetWindowScale(int screen, int window, const StructScaleRect& scale);
    bool GetWindowScale(int screen, int window, StructScaleRect& scale) const;
    double GetWindowScalePrecision() const;
    bool SetWindowZValue(int screen, int window, int z, bool renumber);
    int GetWindowZValue(int screen, int window) const;
    int GetMaxWindowZValue(int screen) const;
    void GetMaxWindowZValue(int screen, int& window, int& z) const;
    void SetWindowUserData(int screen, int window, const QVariant& data);
    QVariant GetWindowUserData(int screen, int window) const;
    // The window itself (null without one, or in the normal view): another
    // object once the window is closed and one opens under its id.
    QObject* GetWindowObject(int screen, int window) const;
    void SetWindowContentText(int screen, int window, const QString& text);
    void SetWindowTitleShow(bool show);
    void SetWindowVolumeBtn(int screen, int window, bool on);
    bool GetWindowVolumeBtnStatus(int screen, int window) const;
    SelectionMode GetWindowSelectionMode() const;
    void SetWindowSelectionMode(SelectionMode mode);

    // Show mode 1 only.
    bool GetTVWallLockStatus() const;
    void SetTVWallLockStatus(bool locked);
    void SetWindowLockBtn(int screen, int window, bool on);
    bool GetWindowLockBtnStatus(int screen, int window) const;
    void SetWindowDockBtn(int screen, int window, bool on);
    bool GetWindowDockBtnStatus(int screen, int window) const;
    void SetWindowMeetingBtn(int screen, int window, bool on);
    bool GetWindowMeetingBtnStatus(int screen, int window) const;
    void SetWindowTourBtn(int screen, int window, bool on);
    bool GetWindowTourBtnStatus(int screen, int window) const;
    void SetWindowPTZBtn(int screen, int window, bool open);
    void ShowWndLockBtn(bool show);
    void ShowWndCircleBtn(bool show);
    void ShowWndAudioBtn(bool show);
    virtual bool SetScreenOSDInfo(int screen, std::vector<StructOSDInfo>& items);
    void SetScreenOSDVisible(int screen, const std::vector<int>& ids, bool visible);
    bool SetScreenBaseMap(int screen, std::string path, bool show);
    bool SetScreenWindowColor(int screen, const QColor& colour, bool labelEventMode);
    void GetScreenGrid(int screen, int& rows, int& cols) const;
    // The window's video host, whose native handle goes to decoding.
    QWidget* GetWindowWidget(int screen, int window);
    void DeleteWindowWidget(int screen, int window);
    // Hides the host and keeps its native window, shown again by the next
    // GetWindowWidget.
    void HideWindowWidget(int screen, int window);
    void SetWindowVideoWidgetText(int screen, int window, const QString& text);
    void SetWindowUpdateEnable(int screen, int window, bool enable);
    QList<int> GetAllWindowUserDatas(int screen) const;
    void SetPtzFrameSelectedEnable(bool enable);
    void SetDeviceType(bool noGap);

    // Show mode 0 only.
    void SetAudioBtnVisible(bool visible);
    void SetScreenFreeMode(int screen, bool free);
    bool IsScreenFreeMode(int screen) const;
    void RecoverEagleEye();

signals:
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
    void SignalWindowGeoChanged(int iScreen, int iWindow, NXGUI::StructScaleRect struScale);
    void SignalDrawAreaOpenWindow(int iScreen, NXGUI::StructScaleRect struScale);
    void SignalWindowDoubleClicked(int iScreen);
    void SignalScreenSelected(int iScreen);
    void SignalWindowClicked();
    void SignalScreenRightClick(int iScreen);
    void SignalWindow3DSite(int iScreen, int iWindow, int iXPos, int iYPos, int iMultiple);
    void SignalLabelEvent(int iScreen, int iLabelIndex, QEvent* pEvent);
    void SignalOSDGeoChanged(int iScreen, int osdId, QRect rect, bool move);
    void SignalOSDEvent(int iScreen, int osdId, int eventId);
    void SignalPTZEvent(int iScreen, int iWindow, int type, int step, bool stop);
    void SignalLockEvent(QString strLockInfo);

private slots:
    // One zoom step about pos (wall coordinates): 1.5 times in or out.
    void OnWheelEvent(int delta, QPoint pos);
    void OnEagleEyeAreaChanged();
    // Brings that fraction of the wall to the top-left corner.
    void OnEagleEyeLocated(float fX, float fY);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class NxTVWallOperateWndPrivate;
    NxTVWallOperateWndPrivate* d_ptr;
};

} // namespace NXGUI
