/*
 * Keeps one exclusive row of buttons in step with a paged view, both ways. The buttons are all
 * made up front with their index as group id, and a new page count only shows or hides them. A
 * click goes out as sgIndexChanged; a page set from outside moves the mark through setChecked(),
 * which does not raise idClicked, so the two sides cannot loop.
 */
#include "MainPrePlanPageRadio.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

MainPrePlanPageRadio::MainPrePlanPageRadio(QWidget* parent) : QWidget(parent)
{
    setObjectName("MainPrePlanPageRadio");
    m_pGroup = new QButtonGroup(this);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(4);
    m_pLayout->addStretch();
    for (int id = 0; id < maxButtonCount; ++id) {
        m_buttons[id] = new QRadioButton(this);
        m_buttons[id]->setObjectName(QString("pageRadio%1").arg(id));
        m_buttons[id]->setFixedSize(12, 12);
        m_pLayout->addWidget(m_buttons[id]);
        m_pGroup->addButton(m_buttons[id], id);
    }
    m_pLayout->addStretch();
    m_buttons[0]->setChecked(true);
    connect(m_pGroup, &QButtonGroup::idClicked, this, &MainPrePlanPageRadio::sgIndexChanged);
}

QRadioButton* MainPrePlanPageRadio::button(int id) const
{
    return id >= 0 && id < maxButtonCount ? m_buttons[id] : nullptr;
}

void MainPrePlanPageRadio::setMaxPageCount(int count)
{
    if (count >= maxButtonCount || count <= 0)
        return;
    int checked = m_pGroup->checkedId();
    if (checked < 0)
        checked = 0;
    for (QRadioButton* button : m_buttons)
        button->hide();
    // The mark must sit on a shown button: with id 2 checked and the count falling to 2, it moves
    // to id 1.
    if (checked >= count)
        checked = count - 1;
    for (int id = 0; id < count; ++id)
        m_buttons[id]->show();
    if (QRadioButton* button = this->button(checked))
        button->setChecked(true);
    setVisible(count >= 2);
}

void MainPrePlanPageRadio::setCurrentPageIndex(int index)
{
    if (QRadioButton* button = this->button(index))
        button->setChecked(true);
}
