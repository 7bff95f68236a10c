#pragma once

// The video host of a wall window: a native child window whose handle the page
// hands to decoding. It paints only a status text chosen by its "state"
// property; once the video plays (repainting off) Qt draws nothing into it.
#include <QWidget>

namespace NXGUI {

class NxTVWallDisplayVideo : public QWidget {
    Q_OBJECT
public:
    explicit NxTVWallDisplayVideo(QWidget* parent);

    void SetText(const QString& text);
    QString Text() const { return m_strText; }

    // Repainting on or off. Off also takes the widget out of Qt's painting and
    // buffer flushing, so a decoded picture in its window stays as drawn.
    void SetUpdateEnable(bool enable);

    // Calls the registered function named by "refresh-callback" with the text of
    // "refresh-callback-param"; nothing for an unknown token or an empty text.
    void Refresh();

    QPaintEngine* paintEngine() const override;

protected:
    void enterEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
};

} // namespace NXGUI
