#pragma once

// The decode policy of one window: a value from 40 (low delay, "实时性") to
// 480 (smooth playback, "流畅性") on a slider with a step button at each end
// and a balloon showing the value. The current policy is read when the panel
// is aimed at a window; every release or step writes it.

#include "module/PanoviewMetaTypes.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QTvWallOperateWidget;
class SliderEx;
class TipWidget;
namespace Panolink {
class SDKTvWallSvr;
}

class DecodePolicyWidget : public QFrame {
    Q_OBJECT
public:
    explicit DecodePolicyWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QWidget* parent = nullptr);

    // Aims the panel at a window and asks for its policy; the slider keeps
    // its value until the answer comes.
    void init(long deviceId, const QString& compositeId, int windowId);
    // The page's canvas: the panel's reads and writes then take their place
    // in the window's block's order, and answers are found by their numbers
    // and heard from the canvas, which says what each is to the page.
    void setCanvas(QTvWallOperateWidget* pCanvas);

    SliderEx* Slider() const { return m_pSlider; }
    QPushButton* StepDownButton() const { return m_pStepDown; }
    QPushButton* StepUpButton() const { return m_pStepUp; }
    TipWidget* Balloon() const { return m_pBalloon; }

public slots:
    void sltGetDecodePolicy(Panolink::ITVWall::GetDecodePolicyEvent event);
    void sltSetDecodePolicy(Panolink::ITVWall::SetDecodePolicyEvent event);

private slots:
    void on_horizontalSlider_valueChanged(int value);
    void on_horizontalSlider_sliderReleased();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

protected:
    bool event(QEvent* e) override;

private:
    // An answer in the window's block's order, as the canvas judged it.
    void OnOrderedRead(const Panolink::ITVWall::GetDecodePolicyEvent& event, bool late, bool applies, bool forWindow);
    void OnOrderedWrite(const Panolink::ITVWall::SetDecodePolicyEvent& event, bool late, bool applies,
                        bool forWindow);
    void ShowRead(const Panolink::ITVWall::GetDecodePolicyEvent& event);
    void ShowWriteFailure(const Panolink::ITVWall::SetDecodePolicyEvent& event, bool readAgain);
    bool IsTarget(long deviceId, const std::string& compositeId, int windowId) const;
    void SendPolicy();
    void ReadPolicy();
    void PlaceBalloon(int numerator, int offset);

    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    QTvWallOperateWidget* m_pCanvas = nullptr;
    // The number of the latest read, and of the latest write (0: none sent in order).
    unsigned m_uRead = 0;
    unsigned m_uWrite = 0;
    long m_lDeviceId = -1;
    QString m_strCompositeId;
    int m_iWindowId = -1;
    QLabel* m_pTip;
    SliderEx* m_pSlider;
    QPushButton* m_pStepDown;
    QPushButton* m_pStepUp;
    TipWidget* m_pBalloon;
};
