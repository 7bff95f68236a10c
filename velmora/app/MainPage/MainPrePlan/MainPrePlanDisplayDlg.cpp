#include "MainPrePlanDisplayDlg.h"

#include <formkit/base/CommonFun.h>
#include <formkit/views/NxScrollBar.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <new>

namespace {

// The check state a row had when its rule last ran: tells a change of the
// check state from any other change of the row.
constexpr int kLastCheckRole = Qt::UserRole + 2;

bool SameTvWallPlan(const PlanSelectedBtnInfo& a, const PlanSelectedBtnInfo& b)
{
    return a.strDevIP == b.strDevIP && a.strTVWallName == b.strTVWallName && a.strPlanName == b.strPlanName;
}

} // namespace

CMainPrePlanTitleDlg::CMainPrePlanTitleDlg(const QString& title, QWidget* parent) : QFrame(parent)
{
    setObjectName("prePlanListTitle");
    m_pLayout = new QHBoxLayout(this);
    m_pLabel = new QLabel(title, this);
    m_pLayout->addStretch();
    m_pLayout->addWidget(m_pLabel);
    m_pLayout->addStretch();
}

CMainPlanDisplayBase::CMainPlanDisplayBase(const QString& title, int planType, QAbstractItemView* view,
                                           QWidget* parent)
    : QFrame(parent), m_nPlanType(planType), m_pView(view)
{
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTitle = new CMainPrePlanTitleDlg(title, this);
    m_pTitle->setFixedHeight(40);
    m_pView->setParent(this);
    // The kit's scroll bars take the skin; plain ones would stay light in the dark skin.
    m_pView->setVerticalScrollBar(new NXGUI::NxScrollBar(Qt::Vertical, m_pView));
    m_pView->setHorizontalScrollBar(new NXGUI::NxScrollBar(Qt::Horizontal, m_pView));
    m_pModel = new QStandardItemModel(m_pView);
    m_pView->setModel(m_pModel);
    m_pView->setFixedHeight(280);
    m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pView->setFocusPolicy(Qt::NoFocus);
    m_pView->setAlternatingRowColors(NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DEFAULT);
    m_pLayout->addWidget(m_pTitle);
    m_pLayout->addWidget(m_pView);
    connect(m_pModel, &QStandardItemModel::itemChanged, this, &CMainPlanDisplayBase::sltItemChanged);
}

QStandardItem* CMainPlanDisplayBase::makeRow(const QString& text, const PlanSelectedBtnInfo& record) const
{
    auto* item = new (std::nothrow) QStandardItem(text);
    if (!item)
        return nullptr;
    item->setCheckable(true);
    item->setEditable(false);
    item->setData(QVariant::fromValue(record), kPlanSelectedRole);
    item->setData(int(Qt::Unchecked), kLastCheckRole);
    return item;
}

PlanSelectedBtnInfo CMainPlanDisplayBase::record(const QStandardItem* item)
{
    return item->data(kPlanSelectedRole).value<PlanSelectedBtnInfo>();
}

bool CMainPlanDisplayBase::setItemCheckState(const PlanSelectedBtnInfo& key, Qt::CheckState state)
{
    QStandardItem* item = findItem(key);
    if (!item)
        return false;
    item->setCheckState(state);
    return true;
}

void CMainPlanDisplayBase::uncheckOthers(QStandardItem* parent, QStandardItem* keep)
{
    QStandardItem* root = parent ? parent : m_pModel->invisibleRootItem();
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* child = root->child(row);
        if (child && child != keep && child->checkState() == Qt::Checked)
            child->setCheckState(Qt::Unchecked);
    }
}

void CMainPlanDisplayBase::applyCheckRule(QStandardItem* item)
{
    if (item->checkState() != Qt::Unchecked) {
        emit sgCheckItem(record(item));
        uncheckOthers(nullptr, item);
    } else {
        emit sgUnCheckItem(record(item));
    }
}

void CMainPlanDisplayBase::sltItemChanged(QStandardItem* item)
{
    if (!item || !item->isCheckable())
        return;
    const int state = item->checkState();
    if (item->data(kLastCheckRole).toInt() == state)
        return; // text or data changed, not the check
    {
        const QSignalBlocker quiet(m_pModel);
        item->setData(state, kLastCheckRole);
    }
    applyCheckRule(item);
}

// ---- TV-wall pre-plans ------------------------------------------------------

CMainTVWallPlanDisPlayDlg::CMainTVWallPlanDisPlayDlg(const QString& title, QWidget* parent)
    : CMainPlanDisplayBase(title, PlanSelectedBtnInfo::TvWallPlan, new QTreeView, parent)
{
    setObjectName("tvWallPlanList");
    static_cast<QTreeView*>(view())->setHeaderHidden(true);
}

bool CMainTVWallPlanDisPlayDlg::addTVWallPrePlan(const TvWallPlanTree& tree)
{
    model()->clear();
    if (tree.isEmpty())
        return true;
    for (const TvWallDevInfo& device : tree) {
        for (const TvWallInfo& wall : device.walls) {
            PlanSelectedBtnInfo wallRecord;
            wallRecord.nPlanType = m_nPlanType;
            wallRecord.strDevIP = device.devIP;
            wallRecord.strTVWallName = wall.name;
            QStandardItem* wallRow = makeRow(wall.name, wallRecord);
            if (!wallRow)
                return false;
            wallRow->setUserTristate(true);
            wallRow->setToolTip(device.devIP);
            // Rows are complete before they join the model, so building them changes nothing.
            for (const TvWallPrePlanItem& plan : wall.plans) {
                PlanSelectedBtnInfo planRecord = wallRecord;
                planRecord.strPlanName = plan.name;
                QStandardItem* planRow = makeRow(plan.name, planRecord);
                if (!planRow) {
                    delete wallRow;
                    return false;
                }
                planRow->setToolTip(device.devIP + " / " + wall.name);
                wallRow->appendRow(planRow);
            }
            model()->appendRow(wallRow);
        }
    }
    static_cast<QTreeView*>(view())->expandAll();
    return true;
}

bool CMainTVWallPlanDisPlayDlg::editTVWallPrePlan(const TvWallPlanTree& tree, const QVector<TvWallPlanInfo>& plans,
                                                  Qt::CheckState state)
{
    if (!addTVWallPrePlan(tree))
        return false;
    bool all = true;
    for (const TvWallPlanInfo& plan : plans) {
        PlanSelectedBtnInfo key;
        key.nPlanType = m_nPlanType;
        key.strDevIP = plan.devIP;
        key.strTVWallName = plan.tvWallName;
        key.strPlanName = plan.tvWallPlanName;
        all = setItemCheckState(key, state) && all;
    }
    return all;
}

QStandardItem* CMainTVWallPlanDisPlayDlg::findItem(const PlanSelectedBtnInfo& key) const
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        QStandardItem* wall = model()->item(row);
        if (!wall || wall->text() != key.strTVWallName)
            continue;
        for (int child = 0; child < wall->rowCount(); ++child) {
            QStandardItem* plan = wall->child(child);
            if (plan && SameTvWallPlan(record(plan), key))
                return plan;
        }
    }
    return nullptr;
}

void CMainTVWallPlanDisPlayDlg::applyCheckRule(QStandardItem* item)
{
    QStandardItem* wall = item->parent();
    if (!wall) {
        // A wall row follows its plans: partly checked while one of them is.
        bool anyChecked = false;
        for (int row = 0; row < item->rowCount(); ++row)
            anyChecked = anyChecked || (item->child(row) && item->child(row)->checkState() == Qt::Checked);
        item->setCheckState(anyChecked ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
    }
    if (item->checkState() == Qt::Checked) {
        emit sgCheckItem(record(item));
        uncheckOthers(wall, item); // one pre-plan per wall
        wall->setCheckState(Qt::PartiallyChecked);
    } else if (item->checkState() == Qt::Unchecked) {
        wall->setCheckState(Qt::Unchecked);
        emit sgUnCheckItem(record(item));
    }
}

// ---- scene modes ---------------------------------------------------------------

CMainAMBIXPlanDisPlayDlg::CMainAMBIXPlanDisPlayDlg(const QString& title, QWidget* parent)
    : CMainPlanDisplayBase(title, PlanSelectedBtnInfo::AmbixPlan, new QListView, parent)
{
    setObjectName("ambixPlanList");
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CMainAMBIXPlanDisPlayDlg::addAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes)
{
    if (scenes.isEmpty())
        return true;
    model()->clear();
    for (const AmbixPlanInfo& scene : scenes) {
        PlanSelectedBtnInfo rowRecord;
        rowRecord.nPlanType = m_nPlanType;
        rowRecord.strDevIP = scene.devIP;
        rowRecord.strPlanName = scene.planName;
        QStandardItem* row = makeRow(scene.planName, rowRecord);
        if (!row)
            return false;
        row->setToolTip(scene.devIP);
        model()->appendRow(row);
    }
    return true;
}

bool CMainAMBIXPlanDisPlayDlg::editAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes,
                                                const QVector<AmbixPlanInfo>& plans, Qt::CheckState state)
{
    if (!addAMBIXPrePlan(scenes))
        return false;
    bool all = true;
    for (const AmbixPlanInfo& plan : plans) {
        PlanSelectedBtnInfo key;
        key.nPlanType = m_nPlanType;
        key.strDevIP = plan.devIP;
        key.strPlanName = plan.planName;
        all = setItemCheckState(key, state) && all;
    }
    return all;
}

QStandardItem* CMainAMBIXPlanDisPlayDlg::findItem(const PlanSelectedBtnInfo& key) const
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        QStandardItem* item = model()->item(row);
        if (!item || item->text() != key.strPlanName)
            continue;
        const PlanSelectedBtnInfo known = record(item);
        if (known.strDevIP == key.strDevIP && known.strPlanName == key.strPlanName)
            return item;
    }
    return nullptr;
}

// ---- screen switch ----------------------------------------------------------

CMainScreenStatuDisPlayDlg::CMainScreenStatuDisPlayDlg(const QString& title, QWidget* parent)
    : CMainPlanDisplayBase(title, PlanSelectedBtnInfo::ScreenSwitch, new QListView, parent)
{
    setObjectName("screenSwitchList");
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CMainScreenStatuDisPlayDlg::addScreenStatuItem()
{
    const QString texts[2] = {tr("ScreenOn"), tr("ScreenOff")};
    for (int status = 0; status < 2; ++status) {
        PlanSelectedBtnInfo rowRecord;
        rowRecord.nPlanType = m_nPlanType;
        rowRecord.strPlanName = texts[status];
        rowRecord.nScreenStatus = status;
        QStandardItem* row = makeRow(texts[status], rowRecord);
        if (!row)
            return false;
        model()->appendRow(row);
    }
    return true;
}

QStandardItem* CMainScreenStatuDisPlayDlg::findItem(const PlanSelectedBtnInfo& key) const
{
    if (key.nScreenStatus != 0 && key.nScreenStatus != 1)
        return nullptr;
    return model()->item(key.nScreenStatus);
}

// ---- the panel ----------------------------------------------------------------

CPrePlanDetails::CPrePlanDetails(QWidget* parent) : QWidget(parent)
{
    setObjectName("CPrePlanDetails");
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(10);
    m_pLayout->setContentsMargins(15, 0, 15, 0);
    m_tvwallPrePlan = new CMainTVWallPlanDisPlayDlg(tr("TVwallPlan"), this);
    m_ambixPrePlan = new CMainAMBIXPlanDisPlayDlg(tr("AmbixPrePlan"), this);
    m_screenPrePlan = new CMainScreenStatuDisPlayDlg(tr("SCreenSwitch"), this);
    for (CMainPlanDisplayBase* list :
         {static_cast<CMainPlanDisplayBase*>(m_tvwallPrePlan), static_cast<CMainPlanDisplayBase*>(m_ambixPrePlan),
          static_cast<CMainPlanDisplayBase*>(m_screenPrePlan)}) {
        m_pLayout->addWidget(list);
        connect(list, &CMainPlanDisplayBase::sgCheckItem, this, &CPrePlanDetails::sgDetilsCheckItem);
        connect(list, &CMainPlanDisplayBase::sgUnCheckItem, this, &CPrePlanDetails::sgDetilsUnCheckItem);
    }
}

bool CPrePlanDetails::addPrePlan(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes, QString& error)
{
    if (!m_tvwallPrePlan->addTVWallPrePlan(tree))
        error = tr("addTVWallPrePlan faild");
    if (!m_ambixPrePlan->addAMBIXPrePlan(scenes))
        error = tr("addAMBIXPrePlan failed");
    if (!m_screenPrePlan->addScreenStatuItem()) {
        error = tr("addScreenStatuItem failed");
        return false;
    }
    return true;
}

bool CPrePlanDetails::editPrePlan(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes,
                                  const MainPlanInfo& plan, QString& error)
{
    if (!m_screenPrePlan->addScreenStatuItem()) {
        error = tr("addScreenStatuItem failed");
    } else if (plan.screenStatus == 0 || plan.screenStatus == 1) {
        PlanSelectedBtnInfo key;
        key.nPlanType = PlanSelectedBtnInfo::ScreenSwitch;
        key.nScreenStatus = plan.screenStatus;
        m_screenPrePlan->setItemCheckState(key, Qt::Checked);
    }
    if (!m_tvwallPrePlan->editTVWallPrePlan(tree, plan.tvWallPlans, Qt::Checked))
        error = tr("editTVWallPrePlan failed");
    if (!m_ambixPrePlan->editAMBIXPrePlan(scenes, plan.ambixPlans, Qt::Checked)) {
        error = tr("editAMBIXPrePlan failed");
        return false;
    }
    return true;
}

void CPrePlanDetails::unCheckItem(const PlanSelectedBtnInfo& info)
{
    switch (info.nPlanType) {
    case PlanSelectedBtnInfo::TvWallPlan:
        m_tvwallPrePlan->setItemCheckState(info, Qt::Unchecked);
        break;
    case PlanSelectedBtnInfo::AmbixPlan:
        m_ambixPrePlan->setItemCheckState(info, Qt::Unchecked);
        break;
    case PlanSelectedBtnInfo::ScreenSwitch:
        m_screenPrePlan->setItemCheckState(info, Qt::Unchecked);
        break;
    default:
        break;
    }
}
