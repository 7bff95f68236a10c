#pragma once

// One tile of the live preview strip: a video area whose native window the
// real-play module decodes into, above a bar with an icon and the title. The
// strip reuses tiles as it scrolls: a tile shows whichever channel it is
// given.

#include "PreviewChannel.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;

class QVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit QVideoWidget(const PreviewChannel_t& channel, QWidget* parent = nullptr);

    void SetChannel(const PreviewChannel_t& channel);
    void SetTitle(const QString& title);
    QString GetTitle() const { return m_strTitle; }
    PreviewChannel_t GetChannel() const { return m_channel; }
    // The video area's native window; made native here, on first use, and
    // from then on left to the decoder (Qt neither paints nor flushes there).
    WId GetVideoWindowId();

    static constexpr int kDragDistance = 120;

signals:
    void dragEvent();
    void doubleClickedEvent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ElideTitle();

    QWidget* m_pVideo = nullptr;
    QPushButton* m_pIcon = nullptr;
    QLabel* m_pTitle = nullptr;
    PreviewChannel_t m_channel;
    QString m_strTitle;
    QPoint m_ptPress;
    bool m_bMoved = false;
};
