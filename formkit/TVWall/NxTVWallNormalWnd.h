#pragma once

// The graphics-view wall (show mode 0 of the wall facade): a view over a scene
// with the wall's cell grid, one item per screen and per window, and an eagle
// eye in the view's bottom-right corner; the wheel zooms the view between 1
// and 10 times. It keeps the list of screens, turns screen indexes into screen
// items and relays the screens' signals with the screen index in front.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QEvent>
#include <QFlags>
#include <QGraphicsView>
#include <QIcon>
#include <QList>
#include <QVariant>

namespace NXGUI {

class NxTVWallNormalEagleEye;
class NxTVWallNormalScreen;
class NxTVWallNormalWndPrivate;

class FORMKIT_EXPORT NxTVWallNormalWnd : public QGraphicsView {
    Q_OBJECT
public:
    using SelectionMode = WallSelectionMode;
    // Declared for callers; the wall keeps none of them.
    enum DragDropMode {
        NoDragDrop = 0x0,
        DragWindow = 0x1,
        DropOnWindow = 0x2,
    };
    Q_DECLARE_FLAGS(DragDropModes, DragDropMode)

    // Windows ignore rectangle changes of at most this much per edge.
    static constexpr double kWindowScalePrecision = 0.002;

    explicit NxTVWallNormalWnd(QWidget* parent = nullptr);
    ~NxTVWallNormalWnd() override;

    void SetTVWallGridCount(int rows, int cols);
    int GetRowCount() const;
    int GetColumnCount() const;
    int AddScreen(const StructScaleRect& scale, const QIcon& icon, const QString& title, const QVariant& userData);
    int AddScreen(const StructScaleRect& scale, const QVariant& userData);
    // Screens leave the list at once and are destroyed later.
    bool DeleteAllScreen();
    int GetScreenCount() const;
    int GetSelectedScreenIndex() const;
    void SetSelectedScreenIndex(int screen);
    void SetWindowTitleShow(bool show);
    // Only windows opened later are affected.
    void SetAudioBtnVisible(bool visible);
    void SetWindowSelectionMode(SelectionMode mode);
    SelectionMode GetWindowSelectionMode() const;
    void SetWindowDragDropModes(DragDropModes modes);
    DragDropModes GetWindowDragDropModes() const;
    double GetWindowScalePrecision() const { return kWindowScalePrecision; }
    QList<int> GetSelectedWindowIndexs() const;
    QList<int> GetUnSelectedWindowIndexs() const;
    void DeleteAllWindows();
    // Back to the unzoomed view with the eagle eye collapsed.
    void RecoverEagleEye();

    void SetScreenUserData(int screen, const QVariant& data);
    QVariant GetScreenUserData(int screen) const;
    bool GetScreenScale(int screen, StructScaleRect& scale) const;
    bool SetScreenTitle(int screen, const QString& title);
    bool SetScreenContentText(int screen, const QString& text);
    void SetScreenFreeMode(int screen, bool free);
    bool IsScreenFreeMode(int screen) const;
    int OpenWindow(int screen, const StructScaleRect& scale, const QVariant& userData);
    bool DeleteWindow(int screen, int window);
    void DeleteAllWindows(int screen);
    int GetWindowCount(int screen) const;
    QList<int> GetAllWindowIndexs(int screen) const;
    void SetSelectedWindowIndexs(int screen, int window, bool select = true);
    bool SetWindowScale(int screen, int window, const StructScaleRect& scale);
    bool GetWindowScale(int screen, int window, StructScaleRect& scale) const;
    bool SetWindowZValue(int screen, int window, double z, bool renumber = false);
    double GetWindowZValue(int screen, int window) const;
    double GetMaxWindowZValue(int screen) const;
    void SetWindowUserData(int screen, int window, const QVariant& data);
    QVariant GetWindowUserData(int screen, int window) const;
    void SetWindowVolumeBtn(int screen, int window, bool on);
    bool GetWindowVolumeBtnStatus(int screen, int window) const;
    void SetWindowContentText(int screen, int window, const QString& text);

    // The screen item at that index, or null (for the tests and the facade).
    NxTVWallNormalScreen* Screen(int screen) const;
    NxTVWallNormalEagleEye* EagleEye() const;

signals:
    void SignalScreenEvent(int iScreen, QEvent* pEvent);
    void SignalScreenSelectedChanged(int iScreen);
    void SignalScreenCloseBtnClicked(int iScreen);
    void SignalWindowEvent(int iScreen, int iWindow, QEvent* pEvent);
    void SignalWindowSelectedChanged(int iScreen);
    void SignalWindowCloseBtnClicked(int iScreen, int iWindow);
    void SignalWindowVolumeBtnClicked(int iScreen, int iWindow);
    void SignalWindowGeoChanged(int iScreen, int iWindow, NXGUI::StructScaleRect struScale);
    void SignalDrawAreaOpenWindow(int iScreen, NXGUI::StructScaleRect struScale);
    void SignalWindowDoubleClicked(int iScreen);

private slots:
    void OnScreenCloseBtnClicked();
    void OnWindowCloseBtnClicked(int iWindow);
    void OnWindowVolumeBtnClicked(int iWindow);
    void OnWindowGeoChanged(int iWindow, NXGUI::StructScaleRect struScale);
    void OnWindowEvent(int iWindow, QEvent* pEvent);
    void OnScreenSelected();
    void OnWindowSelectedChanged();
    void OnDrawAreaOpenWindow(NXGUI::StructScaleRect struScale);
    void OnEagleEyeAreaChanged();
    void OnWindowDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The index of the screen that sent the current signal, or -1.
    int IndexOfSenderScreen() const;
    // Where the eagle eye's top-left corner lies in the scene.
    QPointF EagleEyeScenePos() const;

    NxTVWallNormalWndPrivate* d_ptr;
    bool m_bShowAudioBtn = true;
};

} // namespace NXGUI

Q_DECLARE_OPERATORS_FOR_FLAGS(NXGUI::NxTVWallNormalWnd::DragDropModes)
