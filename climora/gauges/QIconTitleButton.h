#pragma once

// The title bar of a device control: the online or offline icon and the
// control's title beside it (the button's own text is not painted). While
// the device's state is being read, three dots take the icon's place and the
// tool tip says so.

#include <QPixmap>
#include <QPushButton>
#include <QString>

class QIconTitleButton : public QPushButton {
    Q_OBJECT
public:
    explicit QIconTitleButton(QWidget* parent = nullptr);

    // Stored for the next paint; no repaint of its own.
    void setTitle(const QString& title);
    void setOnline(bool online);
    void setWaiting(bool waiting);

    const QString& title() const { return m_strTitle; }
    bool isOnline() const { return m_bOnline; }
    bool isWaiting() const { return m_bWaiting; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixOnline;
    QPixmap m_pixOffline;
    int m_nSpacing = 5;
    bool m_bOnline = false;
    bool m_bWaiting = false;
    QString m_strTitle;
};
