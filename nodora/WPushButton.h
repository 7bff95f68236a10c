#pragma once

// A push button that shows its hover icon while the mouse is over it.

#include <QIcon>
#include <QPushButton>

class WPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit WPushButton(QWidget* parent = nullptr);

    // Copies the first count icons, at most two: [0] normal, [1] hover.
    void SetIcons(const QIcon* icons, int count);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QIcon m_icon[2];
};
