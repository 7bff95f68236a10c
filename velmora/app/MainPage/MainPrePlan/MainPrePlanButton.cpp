#include "MainPrePlanButton.h"

#include <formkit/inputs/PicButton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CMainPrePlanButton::CMainPrePlanButton(QWidget* parent) : QWidget(parent)
{
    setObjectName("prePlanChip");
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(8);
    // Vertical room follows the chip's height, so the text is never cut.
    m_pLayout->setContentsMargins(10, 0, 10, 0);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName("prePlanChipText");
    m_pCloseBtn = new PicButton(this);
    m_pCloseBtn->setObjectName("prePlanChipClose");
    m_pCloseBtn->setToolTip(tr("Remove"));
    m_pCloseBtn->hide();
    m_pLayout->addWidget(m_pLabel, 0, Qt::AlignVCenter);
    m_pLayout->addWidget(m_pCloseBtn, 0, Qt::AlignVCenter);
    connect(m_pCloseBtn, &PicButton::clicked, this, &CMainPrePlanButton::sltClose);
    setHovered(false);
}

void CMainPrePlanButton::setPlanButtonInfo(const PlanSelectedBtnInfo& info, const QString& closePicture)
{
    m_pCloseBtn->setPicName(closePicture);
    m_pLabel->setText(info.strPlanName);
    if (info.nPlanType == PlanSelectedBtnInfo::TvWallPlan)
        setToolTip(info.strDevIP + " / " + info.strTVWallName + " / " + info.strPlanName);
    else if (info.nPlanType == PlanSelectedBtnInfo::AmbixPlan)
        setToolTip(info.strDevIP + " / " + info.strPlanName);
    m_info = info;
}

void CMainPrePlanButton::sltClose()
{
    const PlanSelectedBtnInfo info = m_info;
    emit sgDelOnePrePlan(info);
}

void CMainPrePlanButton::setHovered(bool hovered)
{
    setProperty("hovered", hovered);
    style()->unpolish(this);
    style()->polish(this);
    m_pLabel->setStyleSheet(QString("font-family:MicrosoftYaHei; font-size:12px; font-weight:normal;"
                                    "line-height:128px;color: %1;")
                                .arg(hovered ? "#ffffff" : "#1890ff"));
    update();
}

void CMainPrePlanButton::enterEvent(QEvent* event)
{
    m_pCloseBtn->show();
    setHovered(true);
    QWidget::enterEvent(event);
}

void CMainPrePlanButton::leaveEvent(QEvent* event)
{
    m_pCloseBtn->hide();
    setHovered(false);
    QWidget::leaveEvent(event);
}

void CMainPrePlanButton::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
