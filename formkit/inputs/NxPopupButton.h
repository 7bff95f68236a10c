#pragma once

#include <formkit/FormkitExport.h>

#include <QToolButton>

namespace NXGUI {

class NxPopupButtonPrivate;

// A tool button that drops the caller's widget below itself as a pop-up, centred
// under the button. The pop-up closes on a press outside it, on Escape, Return
// or Enter, or on a second press of the button (which does not open it again).
class FORMKIT_EXPORT NxPopupButton : public QToolButton {
    Q_OBJECT
public:
    explicit NxPopupButton(QWidget* parent = nullptr);
    ~NxPopupButton() override;

    // The pop-up hosts w from now on (and owns it); a widget hosted before is deleted.
    void SetPopupWidget(QWidget* w);

protected:
    void showPopup();
    void hidePopup();
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    NxPopupButtonPrivate* d_func();
    const NxPopupButtonPrivate* d_func() const;

    NxPopupButtonPrivate* d_ptr;
};

} // namespace NXGUI
