/*
 * Keeps a row of chips in step with the chosen sub-plans. The add methods meet in keepPlan, which
 * changes the state of a waiting chip or makes a new one through addChip. A chip's own delete
 * signal leads to sltDelOnePreplan, which removes it and passes the choice on to listeners.
 * m_buttons and the chip layout must hold the same chips, so each change is made to both.
 */
#include "MainPrePlanBtnsDlg.h"

#include "MainPrePlanButton.h"

#include <formkit/views/NxScrollBar.h>
#include <foundation/Log.h>

#include <QBoxLayout>
#include <QScrollArea>

#include <new>

namespace {

bool Matches(const PlanSelectedBtnInfo& chip, const PlanSelectedBtnInfo& given)
{
    // What identifies a choice depends on its type: a TV-wall plan needs address, wall and name, a
    // scene address and name, a screen switch its name alone. An unknown type matches nothing.
    switch (given.nPlanType) {
    case PlanSelectedBtnInfo::TvWallPlan:
        return chip.strDevIP == given.strDevIP && chip.strTVWallName == given.strTVWallName &&
               chip.strPlanName == given.strPlanName;
    case PlanSelectedBtnInfo::AmbixPlan:
        return chip.strDevIP == given.strDevIP && chip.strPlanName == given.strPlanName;
    case PlanSelectedBtnInfo::ScreenSwitch:
        return chip.strPlanName == given.strPlanName;
    default:
        return false;
    }
}

} // namespace

CMainPrePlanBtnsDlg::CMainPrePlanBtnsDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName("CMainPrePlanBtnsDlg");
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName("prePlanChipArea");
    m_pScrollArea->setFixedSize(595, 30);
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setHorizontalScrollBar(new NXGUI::NxScrollBar(Qt::Horizontal, m_pScrollArea));
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    m_pScrollWidget = new QWidget;
    m_pScrollWidget->setObjectName("scrollWidget");
    // Right to left after a stretch: the chips gather at the left edge, the newest first.
    m_pChipLayout = new QBoxLayout(QBoxLayout::RightToLeft, m_pScrollWidget);
    m_pChipLayout->setSpacing(10);
    m_pChipLayout->setContentsMargins(0, 4, 0, 4);
    m_pChipLayout->addStretch();
    m_pScrollArea->setWidget(m_pScrollWidget);
    m_pLayout->addWidget(m_pScrollArea);
}

CMainPrePlanButton* CMainPrePlanBtnsDlg::addChip(const PlanSelectedBtnInfo& info)
{
    auto* chip = new (std::nothrow) CMainPrePlanButton(m_pScrollWidget);
    if (!chip) {
        Foundation::Log(Foundation::LogLevel::Warning, "sltAddOnePrePlan failed : new");
        return nullptr;
    }
    connect(chip, &CMainPrePlanButton::sgDelOnePrePlan, this, &CMainPrePlanBtnsDlg::sltDelOnePreplan);
    // With the layout's margins of 4 above and 4 below, 22 fills the area's height of 30 exactly.
    chip->setFixedHeight(22);
    m_pChipLayout->addWidget(chip);
    chip->setPlanButtonInfo(info, ":/MainPage/ModuleClose");
    m_buttons.append(chip);
    return chip;
}

CMainPrePlanButton* CMainPrePlanBtnsDlg::keptChip(const PlanSelectedBtnInfo& info) const
{
    // Chips already chosen are passed over; only one still being read or unavailable can be taken
    // over.
    for (CMainPrePlanButton* chip : m_buttons)
        if (chip->state() != CMainPrePlanButton::Chosen && chip->planButtonInfo().nPlanType == info.nPlanType &&
            Matches(chip->planButtonInfo(), info))
            return chip;
    return nullptr;
}

void CMainPrePlanBtnsDlg::keepPlan(const PlanSelectedBtnInfo& info, CMainPrePlanButton::State state)
{
    // A kept choice keeps its place, so the plan keeps its order.
    CMainPrePlanButton* chip = keptChip(info);
    if (!chip)
        chip = addChip(info);
    if (chip)
        chip->setState(state);
}

void CMainPrePlanBtnsDlg::sltAddOnePrePlan(PlanSelectedBtnInfo info)
{
    // The stored choice kept while its device was read, or could not be, chosen.
    keepPlan(info, CMainPrePlanButton::Chosen);
}

void CMainPrePlanBtnsDlg::addUnavailablePlan(const PlanSelectedBtnInfo& info)
{
    keepPlan(info, CMainPrePlanButton::Unavailable);
}

void CMainPrePlanBtnsDlg::addReadingPlan(const PlanSelectedBtnInfo& info)
{
    keepPlan(info, CMainPrePlanButton::Reading);
}

void CMainPrePlanBtnsDlg::sltDelOnePreplan(PlanSelectedBtnInfo info)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        CMainPrePlanButton* chip = m_buttons[i];
        if (!Matches(chip->planButtonInfo(), info))
            continue;
        m_pChipLayout->removeWidget(chip);
        // The chip lives on until the event loop runs again; cut off from this strip, it cannot
        // ask for a second removal meanwhile.
        chip->disconnect(this);
        chip->hide();
        chip->deleteLater(); // it may be inside its own signal
        m_buttons.remove(i);
        // Sent after the removal, so a listener that reads planButtons no longer finds the chip.
        // Without a match nothing is sent.
        emit sgDelOnePreplan(info);
        return;
    }
}

// Deletes at once and sends no signal, so it must not be called from within a chip's signal. The
// stretch stays in the layout for the next chips.
void CMainPrePlanBtnsDlg::clearPlanButtons()
{
    for (CMainPrePlanButton* chip : m_buttons) {
        m_pChipLayout->removeWidget(chip);
        delete chip;
    }
    m_buttons.clear();
}
