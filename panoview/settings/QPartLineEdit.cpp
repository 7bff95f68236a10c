#include "QPartLineEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

bool IsDigit(const QString& text)
{
    return text.size() == 1 && text.at(0).isDigit();
}

} // namespace

QPartLineEdit::QPartLineEdit(QWidget* parent, int kind) : NXGUI::NxLineEdit(parent), m_iKind(kind)
{
    setStyleSheet("padding: 0;border:0");
    setAlignment(Qt::AlignCenter);
    const QString pattern = kind == Hour ? "^2[0-3]|[0-1]?[0-9]$" : "^[0-5]?[0-9]$";
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    connect(this, &QLineEdit::textEdited, this, &QPartLineEdit::text_edited);
    connect(this, &QLineEdit::textChanged, this, &QPartLineEdit::text_edited);
}

void QPartLineEdit::FocusPart(QPartLineEdit* part)
{
    if (!part)
        return;
    part->setFocus();
    part->selectAll();
}

void QPartLineEdit::text_edited(const QString& text)
{
    if (m_bAutoAdvance && text.size() >= 2 && m_pNext)
        FocusPart(m_pNext);
}

void QPartLineEdit::keyPressEvent(QKeyEvent* event)
{
    const QString current = text();
    if (!current.isEmpty() && event->key() == Qt::Key_Period && !hasSelectedText())
        FocusPart(m_pNext);
    else if (current.isEmpty() && event->key() == Qt::Key_Backspace && m_pPrev)
        m_pPrev->setFocus();
    // A full part takes no third digit: the digit typed starts it anew,
    // wherever the cursor stands (a click in the part that already had the
    // focus drops its selection).
    else if (current.size() >= 2 && !hasSelectedText() && IsDigit(event->text()))
        selectAll();
    NXGUI::NxLineEdit::keyPressEvent(event);
}

void QPartLineEdit::focusInEvent(QFocusEvent* event)
{
    selectAll();
    m_bSelectOnRelease = event->reason() == Qt::MouseFocusReason;
    NXGUI::NxLineEdit::focusInEvent(event);
}

void QPartLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    NXGUI::NxLineEdit::mouseReleaseEvent(event);
    // The click that gave the focus placed the cursor: the text is selected
    // again, unless the operator dragged over a part of it.
    if (m_bSelectOnRelease && !hasSelectedText())
        selectAll();
    m_bSelectOnRelease = false;
}

void QPartLineEdit::focusOutEvent(QFocusEvent* event)
{
    // The zero put in front is no typing: it moves the focus nowhere.
    const bool advance = m_bAutoAdvance;
    m_bAutoAdvance = false;
    if (text().size() == 1)
        setText("0" + text());
    else if (text().isEmpty())
        setText("00");
    m_bAutoAdvance = advance;
    NXGUI::NxLineEdit::focusOutEvent(event);
}
