/*
 * Joins three part editors into one time-of-day input and reports them as one text. The parts are
 * chained so that the focus can run both ways between them, and a change in one part makes the
 * slots here emit the text of all three.
 */
#include "QMultiEdit.h"

#include "QPartLineEdit.h"

#include <QLabel>

namespace {

QLabel* Colon(QWidget* parent, int x)
{
    auto* pLabel = new QLabel(":", parent);
    pLabel->setAlignment(Qt::AlignCenter);
    pLabel->setProperty("dot", true);
    pLabel->setGeometry(x, 1, 6, 24);
    return pLabel;
}

} // namespace

QMultiEdit::QMultiEdit(QWidget* parent) : NXGUI::NxLineEdit(parent)
{
    m_pHour = new QPartLineEdit(this, QPartLineEdit::Hour);
    m_pHour->setObjectName("hourPart");
    m_pHour->setGeometry(38, 1, 18, 24);
    // Each colon stands in the middle of the gap between two parts, so the
    // digits keep the same room on both of its sides.
    Colon(this, 56);
    m_pMinute = new QPartLineEdit(this, QPartLineEdit::MinuteOrSecond);
    m_pMinute->setObjectName("minutePart");
    m_pMinute->setGeometry(62, 1, 18, 24);
    Colon(this, 80);
    m_pSecond = new QPartLineEdit(this, QPartLineEdit::MinuteOrSecond);
    m_pSecond->setObjectName("secondPart");
    m_pSecond->setGeometry(86, 1, 18, 24);
    setTabOrder(m_pHour, m_pMinute);
    setTabOrder(m_pMinute, m_pSecond);
    m_pHour->setNextPart(m_pMinute);
    m_pMinute->setNextPart(m_pSecond);
    m_pSecond->setPrevPart(m_pMinute);
    m_pMinute->setPrevPart(m_pHour);
    // The hour is its own previous part, so Backspace in an empty hour keeps the focus there.
    m_pHour->setPrevPart(m_pHour);
    for (QPartLineEdit* part : {m_pHour, m_pMinute, m_pSecond}) {
        connect(part, &QLineEdit::textChanged, this, &QMultiEdit::textchangedslot);
        connect(part, &QLineEdit::textEdited, this, &QMultiEdit::texteditedslot);
    }
}

void QMultiEdit::setText(const QString& text)
{
    const QStringList fields = text.split(':');
    QPartLineEdit* parts[] = {m_pHour, m_pMinute, m_pSecond};
    // With advancing left on, each two-digit field set below would pull the focus to the next
    // part.
    for (QPartLineEdit* part : parts)
        part->setAutoAdvance(false);
    // "7:05" gives 7, 05 and an empty second; fields after the third are ignored.
    for (int i = 0; i < 3; ++i)
        parts[i]->setText(i < fields.size() ? fields[i] : QString());
    for (QPartLineEdit* part : parts)
        part->setAutoAdvance(true);
}

QString QMultiEdit::text() const
{
    // An empty part leaves its place empty: "7:05:".
    return QString("%1:%2:%3").arg(m_pHour->text(), m_pMinute->text(), m_pSecond->text());
}

void QMultiEdit::textchangedslot(const QString&)
{
    emit textchanged(text());
}

void QMultiEdit::texteditedslot(const QString&)
{
    emit textedited(text());
}

void QMultiEdit::focusInEvent(QFocusEvent*)
{
    m_pHour->setFocus();
}
