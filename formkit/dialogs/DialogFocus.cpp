#include <formkit/dialogs/DialogFocus.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace NXGUI {

namespace {

// The widget that really takes the keys given to this one.
QWidget* Proxied(QWidget* widget)
{
    // A proxy loop would be a bug elsewhere; a bound keeps it from hanging the dialog.
    for (int depth = 0; widget && widget->focusProxy() && depth < 16; ++depth)
        widget = widget->focusProxy();
    return widget;
}

// Shown, enabled and reached by Tab inside that dialog.
bool Reachable(const QWidget* dialog, const QWidget* widget)
{
    return widget && widget->window() == dialog && widget->isVisibleTo(dialog) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

bool IsField(const QWidget* dialog, const QWidget* widget)
{
    return Reachable(dialog, widget) && TakesTypedText(widget);
}

void SelectText(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(field))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
}

} // namespace

bool TakesTypedText(const QWidget* widget)
{
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

QWidget* FirstField(QWidget* dialog)
{
    if (!dialog)
        return nullptr;
    // The chain is a ring through every widget of the window; the bound only
    // guards against a ring that never comes back.
    QWidget* widget = dialog->nextInFocusChain();
    for (int steps = 0; widget && widget != dialog && steps < 100000; ++steps) {
        QWidget* target = Proxied(widget);
        if (IsField(dialog, target))
            return target;
        widget = widget->nextInFocusChain();
    }
    return nullptr;
}

void FocusFirstField(QWidget* dialog)
{
    if (!dialog)
        return;
    QWidget* field = Proxied(dialog->focusWidget());
    if (!IsField(dialog, field))
        field = FirstField(dialog);
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    SelectText(field);
}

} // namespace NXGUI
