#pragma once

// The input signal of one window: brightness, contrast and saturation
// (0..255) and the four margins (-50..50), each a slider with a number edit.
// Each slider release or edit change sends all seven values. The TV-wall
// service accepts these calls without reaching any decoder and answers none,
// so after init the panel always shows its defaults.

#include "module/PanoviewMetaTypes.h"

#include <QFrame>

#include <array>

class QLineEdit;
class QSlider;
namespace Panolink {
class SDKTvWallSvr;
}

class SignalAdjustWidget : public QFrame {
    Q_OBJECT
public:
    enum Row {
        Brightness,
        Contrast,
        Saturation,
        TopMargin,
        BottomMargin,
        LeftMargin,
        RightMargin,
        RowCount
    };

    explicit SignalAdjustWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QWidget* parent = nullptr);

    // Aims the panel at a window, asks for its values and shows the defaults
    // (50, 50, 50, 0, 0, 0, 0); sends nothing.
    void init(long deviceId, const QString& compositeId, int windowId);

    QSlider* Slider(Row row) const { return m_sliders[row]; }
    QLineEdit* Edit(Row row) const { return m_edits[row]; }
    // The values a send would carry now.
    Panolink::SignalAdjust_t Values() const;

public slots:
    void sltGetSignalAdjust(Panolink::ITVWall::GetSignalAdjustEvent event);

private:
    void OnSliderMoved(Row row, int value);
    void OnEditChanged(Row row, const QString& text);
    void Send();

    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    long m_lDeviceId = -1;
    QString m_strCompositeId;
    int m_iWindowId = -1;
    bool m_bFilling = false;
    unsigned char m_hue = 50; // not shown; sent back as read
    std::array<QSlider*, RowCount> m_sliders{};
    std::array<QLineEdit*, RowCount> m_edits{};
};
