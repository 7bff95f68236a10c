/*
 * Builds a frameless dialog with one tile per plan in a scrolling column above OK and Cancel.
 * setPlans stores the plans in m_plans and points the tiles at that copy, so the two must change
 * together. OK only emits sgBtnOKClicked; the receiver then collects the checked plans with
 * takeCheckedPlans and decides itself whether to hide the dialog.
 */
#include "PlanTourSelectorDlg.h"

#include "PrePlanTourThumbnail.h"

#include <formkit/base/CommonFun.h>

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <new>

using Panolink::PrePlanInfo_t;

CPlanTourSelectorDlg::CPlanTourSelectorDlg(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("CPlanTourSelectorDlg");
    auto* mainLayout = new QVBoxLayout(this);
    // The one-pixel margin keeps the children off the border that paintEvent draws.
    mainLayout->setContentsMargins(1, 1, 1, 1);

    auto* buttons = new QHBoxLayout();
    m_pOkBtn = new QPushButton(tr("OK"), this);
    m_pOkBtn->setObjectName("AddPreplanTourBtn");
    m_pCancelBtn = new QPushButton(tr("Cancel"), this);
    m_pCancelBtn->setObjectName("CancelAddPreplanTourBtn");
    buttons->addWidget(m_pOkBtn);
    buttons->addWidget(m_pCancelBtn);
    buttons->setAlignment(Qt::AlignCenter);
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 5, 0, 5);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CPlanTourSelectorDlg::sgBtnOKClicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CPlanTourSelectorDlg::sltBtnCancelCliced);

    m_pTileLayout = new QBoxLayout(QBoxLayout::BottomToTop);
    m_pTileLayout->setSpacing(0);
    m_pTileLayout->setContentsMargins(0, 0, 0, 0);
    m_pTileLayout->setAlignment(Qt::AlignTop);
    m_pScrollArea = new QScrollArea(this);
    // The area's and its column's looks come from the skin's style sheet: a
    // style sheet of their own would make every tile below them slower to
    // lay out and polish.
    m_pScrollArea->setObjectName("planTourSelectorArea");
    m_pScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The container follows the viewport's width, so the column needs no horizontal scroll bar.
    m_pScrollArea->setWidgetResizable(true);
    m_pTileContainer = new QWidget(m_pScrollArea);
    m_pTileContainer->setObjectName("planTourSelectorTiles");
    m_pTileContainer->setLayout(m_pTileLayout);
    m_pScrollArea->setWidget(m_pTileContainer);

    mainLayout->addWidget(m_pScrollArea);
    mainLayout->addLayout(buttons);
}

CPlanTourSelectorDlg::~CPlanTourSelectorDlg()
{
    // The tiles must go here: m_plans is destroyed before QWidget deletes its remaining children,
    // and the tiles refer into it.
    clearTiles();
}

void CPlanTourSelectorDlg::clearTiles()
{
    for (CPlanTourThumbNailDlg* tile : m_tiles) {
        m_pTileLayout->removeWidget(tile);
        delete tile;
    }
    m_tiles.clear();
}

bool CPlanTourSelectorDlg::setPlans(const QVector<PrePlanInfo_t>& plans, QString& error)
{
    // Tiles refer to the plans of m_plans, which is only ever read (a write
    // would detach it and move them); the old list lives until they moved on.
    const QVector<PrePlanInfo_t> previous = m_plans;
    if (m_tiles.size() == plans.size()) {
        m_plans = plans;
        for (int i = 0; i < m_plans.size(); ++i)
            m_tiles[i]->setPlan(m_plans.at(i));
        return true;
    }
    // A different count rebuilds every tile, and the old ones are deleted while the plans they
    // refer to still exist.
    clearTiles();
    m_plans = plans;
    for (int i = 0; i < m_plans.size(); ++i) {
        auto* tile = new (std::nothrow) CPlanTourThumbNailDlg(m_plans.at(i));
        if (!tile) {
            error = "new CPlanTourThumbNailDlg failed.";
            return false;
        }
        m_tiles.append(tile);
        m_pTileLayout->addWidget(tile);
    }
    return true;
}

void CPlanTourSelectorDlg::takeCheckedPlans(QVector<PrePlanInfo_t>& out)
{
    // Plans are appended to whatever out already holds. The checks are cleared even if the caller
    // then turns the plans down.
    for (CPlanTourThumbNailDlg* tile : m_tiles)
        if (tile->isChecked()) {
            out.append(tile->plan());
            tile->setChecked(false);
        }
}

void CPlanTourSelectorDlg::sltBtnCancelCliced()
{
    // Closing leaves the checks alone, so they are still set when the dialog opens again with as
    // many plans.
    close();
}

void CPlanTourSelectorDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::gray, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (NXGUI::CommonFun::GetSkinType() == 1)
        painter.setBrush(QColor("#515151"));
    // A one-pixel pen draws on the far edge too, so the rectangle is one less than the widget each
    // way to stay visible.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
