#include <formkit/dialogs/ReturnPresses.h>

#include <formkit/dialogs/NxDialog.h>

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace NXGUI {

namespace {

// Sees the key presses that reach the dialog, its fields' unused ones included
// (Qt hands an ignored key to each parent in turn, filters first).
class ReturnPress : public QObject {
public:
    ReturnPress(QDialog* dialog, QAbstractButton* button) : QObject(dialog), m_dialog(dialog), m_button(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_dialog || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A key held down presses once.
        if (!key->isAutoRepeat() && m_button && m_button->isVisibleTo(m_dialog) && m_button->isEnabled() &&
            !IsClosing())
            m_button->click();
        return true;
    }

private:
    bool IsClosing() const
    {
        const auto* kit = qobject_cast<const NxDialog*>(m_dialog);
        return kit && kit->isClosing();
    }

    QDialog* m_dialog;
    QPointer<QAbstractButton> m_button;
};

} // namespace

void PressOnReturn(QDialog* dialog, QAbstractButton* button)
{
    if (!dialog)
        return;
    dialog->installEventFilter(new ReturnPress(dialog, button));
}

} // namespace NXGUI
