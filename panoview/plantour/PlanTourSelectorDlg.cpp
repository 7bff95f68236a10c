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
    m_pScrollArea->setObjectName("planTourSelectorArea");
    // Selectors keep these to the area and its column: a bare rule would
    // reach every tile and hide their own looks.
    m_pScrollArea->setStyleSheet("QScrollArea#planTourSelectorArea { border : 0px; }");
    m_pScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);
    m_pTileContainer = new QWidget(m_pScrollArea);
    m_pTileContainer->setObjectName("planTourSelectorTiles");
    m_pTileContainer->setLayout(m_pTileLayout);
    m_pScrollArea->setWidget(m_pTileContainer);
    if (NXGUI::CommonFun::GetSkinType() == 1)
        m_pScrollArea->setStyleSheet("QScrollArea#planTourSelectorArea, QWidget#planTourSelectorTiles "
                                     "{ border: 0px; background-color: #1d1d1d; }");
    else
        m_pTileContainer->setStyleSheet("QWidget#planTourSelectorTiles { background-color:white; border:0px; }");

    mainLayout->addWidget(m_pScrollArea);
    mainLayout->addLayout(buttons);
}

CPlanTourSelectorDlg::~CPlanTourSelectorDlg()
{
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
    if (m_tiles.size() == plans.size()) {
        for (int i = 0; i < plans.size(); ++i)
            m_tiles[i]->setPlan(plans[i]);
        return true;
    }
    clearTiles();
    for (const PrePlanInfo_t& plan : plans) {
        auto* tile = new (std::nothrow) CPlanTourThumbNailDlg(plan);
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
    for (CPlanTourThumbNailDlg* tile : m_tiles)
        if (tile->isChecked()) {
            out.append(tile->plan());
            tile->setChecked(false);
        }
}

void CPlanTourSelectorDlg::sltBtnCancelCliced()
{
    close();
}

void CPlanTourSelectorDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::gray, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (NXGUI::CommonFun::GetSkinType() == 1)
        painter.setBrush(QColor("#515151"));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
