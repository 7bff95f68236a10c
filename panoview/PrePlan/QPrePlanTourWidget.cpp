/*
 * Lays a stretching label and a Stop button in one row and forwards the button's click as the
 * stopPrePlan signal.
 */
#include "QPrePlanTourWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QPrePlanTourWidget::QPrePlanTourWidget(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    m_pLabel = new QLabel(this);
    m_pStopBtn = new QPushButton(tr("Stop"), this);
    row->addWidget(m_pLabel, 1);
    row->addWidget(m_pStopBtn);
    connect(m_pStopBtn, &QPushButton::clicked, this, &QPrePlanTourWidget::stopPrePlan);
}

void QPrePlanTourWidget::setTourInfo(const QString& planName, bool flag)
{
    // A set flag hides the button and ignores planName.
    m_pStopBtn->setVisible(!flag);
    m_pLabel->setText(flag ? tr("A plan is touring") : planName);
}
