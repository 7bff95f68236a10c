/*
 * Builds the small panel in which the operator pairs a video plan with an additional plan for a
 * combined plan. The owner fills both lists through setPlanLists; Ok sends the two chosen names
 * out by signal, and Cancel just hides the panel. It checks nothing and keeps no plan data beyond
 * the names in its combo boxes.
 */
#include "PrePlanDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

CombinePlanSelectorDlg::CombinePlanSelectorDlg(QWidget* parent) : QFrame(parent)
{
    setObjectName("CombinePlanSelectorDlg");
    auto* mainLayout = new QVBoxLayout(this);
    auto* title = new QFrame(this);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 10);
    titleRow->addWidget(new QLabel(tr("ChoosePlan"), title));
    mainLayout->addWidget(title);

    auto* form = new QFormLayout();
    form->setContentsMargins(0, 0, 0, 10);
    m_pVideoCombo = new QComboBox(this);
    m_pVideoCombo->setObjectName("videoPlanCombo");
    // The combo takes ownership of the view that replaces its default popup list.
    m_pVideoCombo->setView(new QListView(m_pVideoCombo));
    m_pAddtionCombo = new QComboBox(this);
    m_pAddtionCombo->setObjectName("addtionPlanCombo");
    m_pAddtionCombo->setView(new QListView(m_pAddtionCombo));
    form->addRow(tr("VideoPlan"), m_pVideoCombo);
    form->addRow(tr("AddtionPlan"), m_pAddtionCombo);
    mainLayout->addLayout(form);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    m_pOkBtn = new QPushButton(tr("Ok"), this);
    m_pOkBtn->setObjectName("AddCombineBtn");
    m_pCancelBtn = new QPushButton(tr("Cancel"), this);
    m_pCancelBtn->setObjectName("CancelAddCombineBtn");
    buttons->addWidget(m_pOkBtn);
    buttons->addWidget(m_pCancelBtn);
    mainLayout->addLayout(buttons);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CombinePlanSelectorDlg::sltBtnOKCliceked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CombinePlanSelectorDlg::sltBtnCancelClicked);
}

void CombinePlanSelectorDlg::setPlanLists(const QStringList& videoNames, const QStringList& addtionNames)
{
    // addItems appends, so without clearing first the names of an earlier call would stay and show
    // twice.
    m_pVideoCombo->clear();
    m_pAddtionCombo->clear();
    m_pVideoCombo->addItems(videoNames);
    m_pAddtionCombo->addItems(addtionNames);
}

void CombinePlanSelectorDlg::sltBtnOKCliceked()
{
    // The panel stays open here; hiding it is left to the receiver. An empty list gives an empty
    // name.
    emit sgSendPrePlanNames(m_pVideoCombo->currentText(), m_pAddtionCombo->currentText());
}

void CombinePlanSelectorDlg::sltBtnCancelClicked()
{
    hide();
}

void CombinePlanSelectorDlg::paintEvent(QPaintEvent* event)
{
    // The frame paints first, so the border and title line lie on top.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QBrush(QColor(132, 132, 135, 255)), 1));
    const QRect r = rect();
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size: at width 200 the
    // sides fall on columns 1 and 199, the last one inside the widget.
    painter.drawRect(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2);
    painter.drawLine(r.x(), r.y() + 30, r.x() + r.width(), r.y() + 30);
}
