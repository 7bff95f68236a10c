#pragma once

// Private parts of NxPopupButton; included by the kit's own sources only.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace NXGUI {

class NxPopupButton;

// The pop-up window: hosts one widget, always has one (an empty widget replaces
// a hosted widget deleted from outside), and like a combo box's pop-up tells Qt
// not to replay the press that closes it when that press lands on the button.
class NxPopupButtonPopupContainer : public QWidget {
    Q_OBJECT
public:
    explicit NxPopupButtonPopupContainer(QWidget* button);
    ~NxPopupButtonPopupContainer() override;

    void SetWidget(QWidget* w);
    QWidget* Widget() const { return m_pWidget; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private slots:
    void WidgetDestroyed();

private:
    QWidget* m_pWidget = nullptr;
    QWidget* m_pButton;
};

class NxPopupButtonPrivate : public QObject {
public:
    explicit NxPopupButtonPrivate(NxPopupButton* q);

    NxPopupButtonPopupContainer* popupContainer();
    void showPopup();

    NxPopupButton* q_ptr;
    NxPopupButtonPopupContainer* m_pContainer = nullptr;
};

} // namespace NXGUI
