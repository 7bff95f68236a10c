#pragma once

// One opened window of an MDI screen: keeps its place as fractions of the
// screen, draws its background, border, selection frame and content text, and
// carries a title bar with button pairs, a video host and a PTZ panel.
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QMdiSubWindow>
#include <QRect>
#include <QRegion>
#include <QVariant>

class QPushButton;
class QToolButton;
class TVWallDisplayPTZSlider;

namespace NXGUI {

class NxTVWallDisplayScreen;
class NxTVWallDisplayTitleItem;
class NxTVWallDisplayVideo;
class TVWallDisplayTitleItemEx;

class NxTVWallDisplayWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    // The five title-button pairs with an on/off state.
    enum Pair {
        PairTour,
        PairMeeting,
        PairLock,
        PairDock,
        PairAudio,
        PairCount
    };
    static constexpr int kPtzMinWidth = 250;
    static constexpr int kPtzMinHeight = 150;

    NxTVWallDisplayWindow(NxTVWallDisplayScreen* screen, bool showTitle, bool showLockBtn, bool showAudioBtn,
                          bool showCircleBtn, bool lightStyle, QWidget* parent);
    ~NxTVWallDisplayWindow() override;

    void SetTitle(const QString& title);
    QString GetTitle() const { return m_strTitle; }
    void SetUserData(const QVariant& data) { m_userData = data; }
    QVariant GetUserData() const { return m_userData; }
    void SetContentText(const QString& text);
    QString GetContentText() const { return m_strContentText; }

    // Takes a new place (docked to the screen's cells while dock is on).
    void SetScale(const StructScaleRect& scale);
    StructScaleRect GetScale() const { return m_current; }
    void SetScalePrecision(double precision) { m_dPrecision = precision; }
    // Pixels from the current place, after the screen changed size.
    void UpdateGeometryFromScale();

    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    // Where the title bar with its buttons shows, in the window; empty while
    // it is hidden.
    QRect TitleBarRect() const;
    void SetZValue(int z) { m_nZValue = z; }
    int GetZValue() const { return m_nZValue; }

    void SetPairState(Pair pair, bool on);
    bool GetPairState(Pair pair) const;
    void SetVolumeBtn(bool on) { SetPairState(PairAudio, on); }
    void SetDockBtn(bool on) { SetPairState(PairDock, on); }
    void SetLockBtn(bool on) { SetPairState(PairLock, on); }
    void SetMeetingBtn(bool on) { SetPairState(PairMeeting, on); }
    void SetTourBtn(bool on) { SetPairState(PairTour, on); }
    bool GetVolumeBtnStatus() const { return GetPairState(PairAudio); }
    bool GetDockBtnStatus() const { return GetPairState(PairDock); }
    bool GetLockBtnStatus() const { return GetPairState(PairLock); }
    bool GetMeetingBtnStatus() const { return GetPairState(PairMeeting); }
    bool GetTourBtnStatus() const { return GetPairState(PairTour); }

    // Opens or closes the PTZ panel; closing stops a movement still held.
    void SetPTZBtn(bool open);
    bool IsPTZOpen() const { return m_bPtzOpen; }
    int GetPTZSpeed() const { return m_nPtzSpeed; }

    // The video host, created on the first call, shown again after HideWidget.
    QWidget* GetWidget();
    NxTVWallDisplayVideo* VideoHost() const { return m_pVideo; }
    void DeleteWidget();
    // Hides the host and keeps its native window for the next GetWidget.
    void HideWidget();
    bool VideoShown() const;
    void SetUpdateEnable(bool enable);
    void SetVideoWidgetText(const QString& text);

    void SetTVWallLockStatus(bool locked) { m_bWallLocked = locked; }
    bool GetTVWallLockStatus() const { return m_bWallLocked; }
    bool IsMaximized() const { return m_bMaximized; }
    void ShowMax();
    void ShowNormal();

signals:
    void SignalCloseBtnClicked();
    void SignalVolemeBtnClicked();
    void SignalDockBtnClicked();
    void SignalLockBtnClicked();
    void SignalMeetingBtnClicked();
    void SignalTourBtnClicked();
    void SignalPTZBtnClicked();
    void SignalGeoChanged(NXGUI::StructScaleRect struScale);
    void SignalDoubleClickedSelectedChanged();
    void SignalPTZEvent(int type, int step, bool stop);
    void SignalGeometryChanged();
    void SignalTitleBarChanged();

private slots:
    void OnShowMaxOrNormal();
    void OnWindowSelfAdaptionBtnClicked();
    void OnPTZBtnClicked();
    void OnPTZSpeedBtnClicked();
    void OnPTZSliderValueChanged(int value);
    void OnTitleBtnClicked();
    void OnTitleItemExHide();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct ButtonPair {
        QToolButton* bar = nullptr;
        QToolButton* twin = nullptr;
        bool state = false;
    };

    // The title bar and its overflow panel, made at the first selection.
    void EnsureTitleBar();
    void CreateTitleButtons();
    void ApplyPairLook(Pair pair);
    QToolButton* MakeButton(const char* name, const char* tip);
    bool PairCreated(Pair pair) const;
    bool IsLocked() const { return m_pairs[PairLock].state; }
    // Applies a place; false when locked or when no edge moved beyond the precision.
    // By value: the restore target itself is applied.
    bool ApplyScale(StructScaleRect scale, bool maximized);
    void SetMaximizedState(bool maximized);
    void Dock();
    void LayoutChildren();

    // PTZ panel (NxTVWallDisplayWindowPTZ.cpp).
    void CreatePTZPanel();
    void LayoutPTZPanel();
    void ShowPTZPanel(bool show);
    void ApplyPtzLook();
    QRect WatchRect() const;
    void ClosePTZWithToast(const char* text);
    void StopHeldPTZ();

    NxTVWallDisplayScreen* m_pScreen;
    NxTVWallDisplayTitleItem* m_pTitleItem = nullptr;
    NxTVWallDisplayVideo* m_pVideo = nullptr;
    TVWallDisplayTitleItemEx* m_pTitleItemEx = nullptr;
    QVariant m_userData;
    int m_nZValue = 0;
    StructScaleRect m_current{0, 0, 0, 0, true};
    StructScaleRect m_previous{0, 0, 0, 0, true};
    double m_dPrecision = 0.0;
    QString m_strContentText;
    QString m_strTitle;
    bool m_bSelected = false;
    ButtonPair m_pairs[PairCount];
    bool m_bMaximized = false;
    bool m_bWallLocked = false;
    QToolButton* m_pPtzBtn = nullptr;
    QToolButton* m_pMaxBtn = nullptr;
    QToolButton* m_pMaxBtnEx = nullptr;
    QToolButton* m_pCloseBtn = nullptr;

    // PTZ panel: eight direction buttons, six lens buttons and the speed button,
    // in that order; null until the panel is first opened.
    static constexpr int kPtzButtonCount = 15;
    QPushButton* m_ptzButtons[kPtzButtonCount] = {};
    QWidget* m_pPtzToolBar = nullptr;
    QWidget* m_pPtzSpeedWidget = nullptr;
    TVWallDisplayPTZSlider* m_pPtzSlider = nullptr;
    bool m_bPtzOpen = false;
    int m_nPtzSpeed = 1;
    int m_nHeldPtzType = -1;
    int m_nWatchTimerId = -1;
    QRect m_rcWatch;

    bool m_bShowTitle;
    bool m_bShowLockBtn;
    bool m_bShowAudioBtn;
    bool m_bShowCircleBtn;
    bool m_bLightStyle;
};

} // namespace NXGUI
