#pragma once

// A small animated-GIF writer: one global palette (index 0 transparent),
// LZW-compressed frames, endless loop. Qt reads GIF but cannot write it.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QVector>

class GifWriter {
public:
    explicit GifWriter(const QSize& size);

    // Frames must have the writer's size; pixels with alpha below 128 become transparent.
    void AddFrame(const QImage& frame, int delayMs);
    // The complete file; empty when no frame was added.
    QByteArray Finish() const;

    // LZW code stream of indices as GIF stores it (sub-blocks not included).
    static QByteArray CompressLzw(const QByteArray& indices, int minCodeSize);

private:
    QVector<QRgb> BuildPalette() const;

    QSize m_size;
    QList<QImage> m_frames;
    QList<int> m_delays;
};
