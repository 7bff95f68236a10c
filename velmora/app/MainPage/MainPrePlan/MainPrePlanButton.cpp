/*
 * Draws one removable chip: a name label, a tooltip telling where the plan comes from, and a close
 * button shown under the pointer. setPlanButtonInfo and setState each store their part and let
 * showInfo rebuild both texts from the two together, so they may be called in either order.
 * Restyling goes through setHovered, which setState and the enter and leave events call. The chip
 * does not remove itself: sltClose only emits the stored record.
 */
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
    // Sets the "hovered" property and the label's style before the first pointer event, which may
    // never come.
    setHovered(false);
}

void CMainPrePlanButton::setPlanButtonInfo(const PlanSelectedBtnInfo& info, const QString& closePicture)
{
    m_pCloseBtn->setPicName(closePicture);
    m_info = info;
    showInfo();
}

void CMainPrePlanButton::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    // The properties go on both the chip and its label, so a style sheet can select either; they
    // must be set before setHovered below, which has the style read them again.
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_pLabel)}) {
        widget->setProperty("unavailable", state == Unavailable);
        widget->setProperty("reading", state == Reading);
    }
    showInfo();
    setHovered(m_bHovered);
}

void CMainPrePlanButton::showInfo()
{
    const PlanSelectedBtnInfo& info = m_info;
    if (m_state == Unavailable)
        m_pLabel->setText(tr("%1 (unavailable)").arg(info.strPlanName));
    else if (m_state == Reading)
        m_pLabel->setText(tr("%1 (reading...)").arg(info.strPlanName));
    else
        m_pLabel->setText(info.strPlanName);
    // Device D, wall W and plan P give "D / W / P", a scene plan "D / P"; any other type starts
    // with an empty tip.
    QString tip;
    if (info.nPlanType == PlanSelectedBtnInfo::TvWallPlan)
        tip = info.strDevIP + " / " + info.strTVWallName + " / " + info.strPlanName;
    else if (info.nPlanType == PlanSelectedBtnInfo::AmbixPlan)
        tip = info.strDevIP + " / " + info.strPlanName;
    if (m_state == Unavailable)
        tip += "\n" + tr("%1 could not be read: this choice stays in the plan as it was.").arg(info.strDevIP);
    else if (m_state == Reading)
        tip += "\n" + tr("%1 is being read: this choice stays in the plan as it was until then.").arg(info.strDevIP);
    setToolTip(tip);
}

void CMainPrePlanButton::sltClose()
{
    const PlanSelectedBtnInfo info = m_info;
    emit sgDelOnePrePlan(info);
}

void CMainPrePlanButton::setHovered(bool hovered)
{
    m_bHovered = hovered;
    setProperty("hovered", hovered);
    // Qt matches property selectors when a widget is polished, so a changed property shows only
    // after this pair.
    style()->unpolish(this);
    style()->polish(this);
    // A kept chip's text takes the skin's muted colour.
    const QString colour = m_state != Chosen ? QString() : QString("color: %1;").arg(hovered ? "#ffffff" : "#1890ff");
    m_pLabel->setStyleSheet("font-family:MicrosoftYaHei; font-size:12px; font-weight:normal;line-height:128px;" +
                            colour);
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
    // A QWidget subclass draws no style sheet background by itself; this does it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
