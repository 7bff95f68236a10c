/*
 * Caps the typed number whenever the text changes, but applies the lower bound only when the value
 * is read.
 */
#include "NaturalLineEdit.h"

#include <formkit/feedback/NotifyManager.h>

#include <QIntValidator>

NaturalLineEdit::NaturalLineEdit(int minimum, int maximum, QWidget* parent)
    : QLineEdit(parent), m_nMinimum(minimum), m_nMaximum(maximum)
{
    setValidator(new QIntValidator(0, maximum, this));
    connect(this, &QLineEdit::textChanged, this, &NaturalLineEdit::sltTextChanged);
}

void NaturalLineEdit::sltTextChanged(QString text)
{
    if (m_nMaximum < m_nMinimum)
        return;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // setText fires textChanged again; that second pass finds the value equal to the maximum and
    // ends.
    if (ok && value > m_nMaximum)
        setText(QString::number(m_nMaximum));
}

int NaturalLineEdit::valueAtLeastMinimum() const
{
    // Empty text converts to 0, below any positive minimum.
    const int value = text().toInt();
    if (value >= m_nMinimum)
        return value;
    NotifyManager::addNotify(tr("The stay time is at least %1 s").arg(m_nMinimum), 1);
    return m_nMinimum;
}
