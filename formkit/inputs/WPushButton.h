#pragma once

#include <formkit/FormkitExport.h>

#include <QIcon>
#include <QPushButton>

namespace NXGUI {

// A push button that swaps between a normal and a hover icon as the mouse enters and leaves.
class FORMKIT_EXPORT WPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit WPushButton(QWidget* parent = nullptr);
    void SetIcon(QIcon* const icons, int count);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QIcon m_icons[2];
};

} // namespace NXGUI
