#pragma once

// The display region of one window: which part of its source picture the
// wall shows. A still preview of the source (refreshed ten times a second)
// carries a frame the operator moves and resizes; four edits give the
// region's left, top, width and height in the window's pixels. Every change
// is written back to the window through the wall canvas in 0..8192 units of
// the source picture.

#include "PreviewFetch.h"

#include <services/tvwall/TVWallRecords.h>

#include <QFrame>

class MovableContainer;
class QLabel;
class QLineEdit;
class QTvWallOperateWidget;
namespace Panolink {
class SDKTvWallSvr;
}

class DisplayRegionWidget : public QFrame {
    Q_OBJECT
public:
    // The real-play key of the panel's preview: an index the preview strip's
    // tiles (0 up) never take.
    static constexpr int kPreviewIndex = -2;

    // The preview's pictures are fetched on the pool's workers (here and now without one).
    DisplayRegionWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QTvWallOperateWidget* pCanvas, QWidget* parent = nullptr,
                        Foundation::TaskPool* pPool = nullptr);
    ~DisplayRegionWidget() override;

    // Aims the panel at a window whose size in pixels of its screen is
    // width x height, fills the edits and the frame from the source's region
    // and asks for a preview of the source.
    void init(long deviceId, const QString& compositeId, int windowId, int width, int height,
              const Panolink::WindowSource_t& source);
    void showRegion();

    // One preview tick: the current picture of the source is fetched and
    // decoded off the GUI thread (a tick while one is on its way is passed
    // over), then shown scaled onto the display; cleared when there is none,
    // a line saying so in its place when the picture is beyond what the panel
    // shows or would take its decoder too long. sgPreviewTicked follows.
    void RefreshPreview();
    bool IsFetching() const { return m_pFetch->IsBusy(); }
    static QString PictureRefusedText();

    const Panolink::WindowSource_t& Source() const { return m_source; }
    QLabel* Display() const { return m_pDisplay; }
    MovableContainer* Frame() const { return m_pMovable; }
    QLineEdit* LeftEdit() const { return m_pEditLeft; }
    QLineEdit* TopEdit() const { return m_pEditTop; }
    QLineEdit* WidthEdit() const { return m_pEditWidth; }
    QLineEdit* HeightEdit() const { return m_pEditHeight; }
    bool IsPreviewing() const { return m_iTimerId != -1; }

signals:
    // The region written back (after the canvas was asked to apply it).
    void sgRegionWritten(int left, int top, int right, int bottom);
    // A fetched picture (or its absence) reached the display.
    void sgPreviewTicked();

public slots:
    void sltOnReigionChanged();
    void sltOnRegionGeoChanged();

private slots:
    void on_editLeftMargin_textChanged(const QString& text);
    void on_editTopMargin_textChanged(const QString& text);
    void on_editWidth_textChanged(const QString& text);
    void on_editHeight_textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void FrameToEdits();
    void WriteBack();
    void SetEdit(QLineEdit* edit, int value);
    void StopPreview();
    void ShowPictureRefused();
    void ShowFetched(const WallSettings::PreviewFetchEnd& end);
    bool HasReference() const { return m_iWidth > 0 && m_iHeight > 0; }

    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    QTvWallOperateWidget* m_pCanvas;
    long m_lDeviceId = -1;
    QString m_strCompositeId;
    int m_iWindowId = -1;
    int m_iWidth = 0;
    int m_iHeight = 0;
    Panolink::WindowSource_t m_source;
    bool m_bFilling = false;
    int m_iTimerId = -1;
    long m_lPreviewDeviceId = -1; // the device of the preview asked for, -1 none
    // Counts the previews asked for: a fetch's picture shows only in its own.
    int m_iPreviewTag = 0;
    Foundation::TaskPool* m_pPool;
    WallSettings::PreviewFetch* m_pFetch;
    QLabel* m_pDisplay;
    QLineEdit* m_pEditLeft;
    QLineEdit* m_pEditTop;
    QLineEdit* m_pEditWidth;
    QLineEdit* m_pEditHeight;
    MovableContainer* m_pMovable;
};
