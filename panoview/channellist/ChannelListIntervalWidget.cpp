/*
 * Lays out a pop-up with one number field and an OK button, and emits the entered stay time when
 * OK is clicked. setPlatform changes only the field's minimum, so it has to run before the
 * operator enters a value.
 */
#include "ChannelListIntervalWidget.h"

#include "NaturalLineEdit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>

ChannelListIntervalWidget::ChannelListIntervalWidget(QWidget* parent) : QWidget(parent)
{
    // A Qt::Popup closes on a click outside it, and then sgIntervalChanged is not emitted.
    setWindowFlags(Qt::Popup);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(5, 2, 5, 2);
    auto* label = new QLabel(tr("Interval"), this);
    label->setFixedHeight(25);
    m_pEdit = new NaturalLineEdit(10, 120, this);
    m_pEdit->setObjectName("intervalEdit");
    m_pEdit->setText("15");
    m_pEdit->setFixedHeight(25);
    m_pEdit->setAlignment(Qt::AlignCenter);
    m_pEdit->setValidator(new QIntValidator(10, 7200, m_pEdit));
    auto* unit = new QLabel(tr("s"), this);
    unit->setFixedHeight(25);
    m_pOkBtn = new QPushButton(tr("OK"), this);
    m_pOkBtn->setObjectName("intervalOkBtn");
    m_pOkBtn->setFixedSize(40, 25);
    m_pOkBtn->setProperty("ok", true);
    row->addWidget(label);
    row->addWidget(m_pEdit);
    row->addWidget(unit);
    row->addWidget(m_pOkBtn);
    connect(m_pOkBtn, &QPushButton::clicked, this, &ChannelListIntervalWidget::sltOnOKButtonClicked);
}

void ChannelListIntervalWidget::sltOnOKButtonClicked()
{
    // Hidden first, because the connected slot resends the list and rebuilds the table before emit
    // returns.
    hide();
    emit sgIntervalChanged(m_pEdit->valueAtLeastMinimum());
}

void ChannelListIntervalWidget::setPlatform(bool platform)
{
    m_pEdit->setMinimum(platform ? 15 : 10);
}
