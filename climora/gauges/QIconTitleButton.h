#pragma once

// The title bar of a device control: the online or offline icon and the
// control's title beside it (the button's own text is not painted). While
// the device's state is being read, or a command waits for the controller's
// answer, three dots take the icon's place and the tool tip says which.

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
    // A command to the device waits for the controller's answer.
    void setCommandWaiting(bool waiting);

    const QString& title() const { return m_strTitle; }
    bool isOnline() const { return m_bOnline; }
    bool isWaiting() const { return m_bWaiting; }
    bool isCommandWaiting() const { return m_bCommandWaiting; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showWait();

    QPixmap m_pixOnline;
    QPixmap m_pixOffline;
    int m_nSpacing = 5;
    bool m_bOnline = false;
    bool m_bWaiting = false;
    bool m_bCommandWaiting = false;
    QString m_strTitle;
};
