#pragma once

// The round volume dial of the background-music control: the volume as a
// percentage with a ring around it; a left click inside the circle mutes or
// unmutes (volumeMute announces the new state).

#include <QPixmap>
#include <QWidget>

class QVolumeRoundDiaplayWidget : public QWidget {
    Q_OBJECT
public:
    explicit QVolumeRoundDiaplayWidget(QWidget* parent = nullptr);

    // The controller's volume, -56 .. 12.
    void setVolume(int volume);
    void setMute(bool mute);

    int volume() const { return m_nVolume; }
    bool isMute() const { return m_bMute; }
    // The percentage the dial shows for a volume: -56 gives 0, 12 gives 100.
    static int Percent(int volume);

signals:
    void volumeMute(bool bMute);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool inCircle(const QPoint& point) const;
    void drawArc(QPainter* painter, double outerRadius, int startAngle, int sweepAngle, double thickness);

    QPixmap m_pixNormal;
    QPixmap m_pixDisabled;
    QPixmap m_pixMute;
    QPixmap m_pixHover;
    int m_nRadius = 58;
    int m_nVolume = -56;
    bool m_bMute = false;
    bool m_bHovered = false;
};
