/*
 * Lays four part editors and three dots over one line edit and offers them as a single dotted
 * text. setText spreads a text over the parts, text() joins them again, and a change in a part
 * goes out as a signal carrying the joined text. The base line edit's own text holds the word of
 * ShowWord, so text() does not return that word.
 */
#include "QIpAddrEdit.h"

#include "QIpPartLineEdit.h"

#include <QLabel>

namespace {
constexpr int kEditorWidth = 200;
constexpr int kPartHeight = 24;
} // namespace

QIpAddrEdit::QIpAddrEdit(QWidget* parent) : NXGUI::NxLineEdit(parent)
{
    setFixedWidth(kEditorWidth);
    const int quarter = kEditorWidth / 4;
    // With a quarter of 50, the parts start at x 1, 51, 101 and 151.
    for (int k = 0; k < 4; ++k) {
        QIpPartLineEdit* part = new QIpPartLineEdit(this);
        part->setObjectName(QString("ipPart%1").arg(k));
        part->setGeometry(k * quarter + 1, 1, quarter - 2, kPartHeight);
        m_parts[static_cast<std::size_t>(k)] = part;
    }
    for (int k = 1; k < 4; ++k) {
        QLabel* dot = new QLabel(".", this);
        dot->setAlignment(Qt::AlignCenter);
        dot->setGeometry(k * quarter, 1, 2, kPartHeight);
        m_dots[static_cast<std::size_t>(k - 1)] = dot;
    }
    // A loop of its own, because a part's next neighbour must exist before it can be linked.
    for (int k = 0; k < 4; ++k) {
        QIpPartLineEdit* part = m_parts[static_cast<std::size_t>(k)];
        if (k > 0)
            QWidget::setTabOrder(m_parts[static_cast<std::size_t>(k - 1)], part);
        part->SetNextEdit(k < 3 ? m_parts[static_cast<std::size_t>(k + 1)] : nullptr);
        part->SetPrevEdit(k > 0 ? m_parts[static_cast<std::size_t>(k - 1)] : nullptr);
        connect(part, &QLineEdit::textChanged, this, &QIpAddrEdit::textchangedslot);
        connect(part, &QLineEdit::textEdited, this, &QIpAddrEdit::texteditedslot);
    }
    // The parts take the keys; the frame itself only holds them.
    setFocusProxy(m_parts[0]);
}

void QIpAddrEdit::setText(const QString& text)
{
    SetPartsVisible(true);
    const QStringList pieces = text.split('.', Qt::KeepEmptyParts);
    for (QIpPartLineEdit* part : m_parts)
        part->SetEditHandling(false);
    for (int k = 0; k < 4; ++k)
        m_parts[static_cast<std::size_t>(k)]->setText(k < pieces.size() ? pieces.at(k) : QString());
    for (QIpPartLineEdit* part : m_parts)
        part->SetEditHandling(true);
}

QString QIpAddrEdit::text() const
{
    return QString("%1.%2.%3.%4").arg(m_parts[0]->text(), m_parts[1]->text(), m_parts[2]->text(), m_parts[3]->text());
}

void QIpAddrEdit::ShowWord(const QString& word)
{
    // Must come first: setText shows the parts and clears the word.
    setText(QString());
    SetPartsVisible(false);
    NXGUI::NxLineEdit::setText(word);
    setAlignment(Qt::AlignCenter);
}

void QIpAddrEdit::SetPartsVisible(bool visible)
{
    if (visible)
        NXGUI::NxLineEdit::setText(QString());
    for (QIpPartLineEdit* part : m_parts)
        part->setVisible(visible);
    for (QLabel* dot : m_dots)
        dot->setVisible(visible);
}

void QIpAddrEdit::textchangedslot(QString)
{
    emit textchanged(text());
}

void QIpAddrEdit::texteditedslot(QString)
{
    emit textedited(text());
}
