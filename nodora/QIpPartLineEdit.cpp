/*
 * Corrects one address part as its text changes and hands the focus to its neighbours. Typed
 * changes and those made by setText both reach text_edited, which does nothing while edit handling
 * is off.
 */
#include "QIpPartLineEdit.h"

#include <QIntValidator>
#include <QKeyEvent>

QIpPartLineEdit::QIpPartLineEdit(QWidget* parent) : NXGUI::NxLineEdit(parent)
{
    setValidator(new QIntValidator(0, 255, this));
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setStyleSheet("border:0");
    connect(this, &QLineEdit::textEdited, this, &QIpPartLineEdit::text_edited);
    connect(this, &QLineEdit::textChanged, this, &QIpPartLineEdit::text_edited);
}

QString QIpPartLineEdit::StripLeadingZero(const QString& text)
{
    if (text.size() < 2 || text.at(0) != QLatin1Char('0'))
        return text;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? QString::number(value) : text;
}

void QIpPartLineEdit::text_edited(QString text)
{
    if (!m_bEditHandling)
        return;
    const QString stripped = StripLeadingZero(text);
    if (stripped != text) {
        // Runs this slot again with the corrected text.
        setText(stripped);
        return;
    }
    const int value = text.toInt();
    // "26" with a third digit would be at least 260, so the part is complete; "25" may still
    // become 250 to 255.
    if (text.size() == 2 && value > 25)
        MoveToNext();
    if (text.size() > 2)
        MoveToNext();
    // The validator does not stop setText, so a "300" set from code is cut to "255" here.
    if (value > 255) {
        setText("255");
        MoveToNext();
    }
}

void QIpPartLineEdit::MoveToNext()
{
    if (!m_pNextEdit)
        return;
    m_pNextEdit->setFocus();
    m_pNextEdit->selectAll();
}

void QIpPartLineEdit::keyPressEvent(QKeyEvent* event)
{
    // After "192" the focus has already moved on; a period typed then finds the next part empty or
    // selected and does not skip it.
    if (event->key() == Qt::Key_Period && !text().isEmpty() && !hasSelectedText())
        MoveToNext();
    else if (event->key() == Qt::Key_Backspace && text().isEmpty() && m_pPrevEdit)
        m_pPrevEdit->setFocus();
    NXGUI::NxLineEdit::keyPressEvent(event);
}

void QIpPartLineEdit::focusInEvent(QFocusEvent* event)
{
    selectAll();
    NXGUI::NxLineEdit::focusInEvent(event);
}
