/*
 * Keeps an ordered list of id-tagged push buttons stacked in one fixed-width column inside a tip
 * bubble. Adding, removing or clearing changes the list and then runs the same layout pass, which
 * sizes the content and places the rows. A click finds its button through sender() and goes out as
 * one signal carrying the id and a position.
 */
#include "EllipsisBtnList.h"

#include <QPushButton>
#include <QVariant>

namespace {

constexpr int kRowHeight = 36;
constexpr int kContentWidth = 162;

} // namespace

EllipsisBtnList::EllipsisBtnList(QWidget* parent) : TipWidget(QString(), parent), m_pContent(new QWidget())
{
    setTriangleOnTop(true);
    setWidget(m_pContent);
    LayoutButtons();
}

// An id already in the list returns its button unchanged; text and append are then ignored, which
// keeps ids unique for FindButton.
QAbstractButton* EllipsisBtnList::AddButton(const QString& text, const QString& id, bool append)
{
    if (QAbstractButton* pExisting = FindButton(id))
        return pExisting;
    auto* pButton = new QPushButton(text, m_pContent);
    pButton->setProperty("id", id);
    pButton->setProperty("is_exclusive", false);
    connect(pButton, &QPushButton::clicked, this, &EllipsisBtnList::sltOnActionTriggered);
    if (append)
        m_listButtons.append(pButton);
    else
        m_listButtons.prepend(pButton);
    LayoutButtons();
    return pButton;
}

void EllipsisBtnList::RemoveButton(const QString& id)
{
    if (QAbstractButton* pButton = FindButton(id)) {
        m_listButtons.removeOne(pButton);
        // Out of the list and out of sight; it stays a child of the content.
        pButton->hide();
    }
    LayoutButtons();
}

void EllipsisBtnList::ClearButtons()
{
    for (QAbstractButton* pButton : m_listButtons) {
        // Deletes at once, so this must not run from a slot directly handling a listed button's
        // click.
        pButton->setParent(nullptr);
        delete pButton;
    }
    m_listButtons.clear();
    LayoutButtons();
}

QAbstractButton* EllipsisBtnList::FindButton(const QString& id) const
{
    for (QAbstractButton* pButton : m_listButtons)
        if (pButton->property("id").toString() == id)
            return pButton;
    return nullptr;
}

void EllipsisBtnList::SetExclusive(const QString& id)
{
    if (QAbstractButton* pButton = FindButton(id))
        pButton->setProperty("is_exclusive", true);
}

void EllipsisBtnList::UncheckExclusive()
{
    for (QAbstractButton* pButton : m_listButtons)
        if (pButton->property("is_exclusive").toBool())
            pButton->setChecked(false);
}

// The position is in the content widget's coordinates, as the button is its child; receivers have
// to map it from there.
void EllipsisBtnList::sltOnActionTriggered()
{
    // The tool's key, not its shown text: under a translation the two differ.
    if (auto* pButton = qobject_cast<QAbstractButton*>(sender()))
        emit sgBtnClicked(pButton->property("id").toString(), pButton->geometry().topLeft() + QPoint(9, 0));
}

void EllipsisBtnList::LayoutButtons()
{
    // Three buttons give 3 * 36 + 2 = 110: rows start at 1, 37 and 73, leaving one pixel free
    // above and below.
    const int height = static_cast<int>(m_listButtons.size()) * kRowHeight + 2;
    m_pContent->setFixedSize(kContentWidth, height);
    for (int i = 0; i < m_listButtons.size(); ++i) {
        m_listButtons[i]->setGeometry(1, 1 + kRowHeight * i, kContentWidth - 2, kRowHeight);
        m_listButtons[i]->show();
    }
    if (!m_pSeparator) {
        m_pSeparator = new QWidget(m_pContent);
        m_pSeparator->setObjectName("ellipsisSeparator");
        m_pSeparator->setStyleSheet("background-color: #808080;");
    }
    m_pSeparator->setGeometry(36, 0, 1, height);
    // Buttons added later would otherwise stack above the line and hide it.
    m_pSeparator->raise();
    update();
}
