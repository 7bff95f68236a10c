#include "PrePlanDlg.h"

#include "PlanBackgroundCheck.h"
#include "PlanRequests.h"
#include "PrePlanMgr.h"
#include "PrePlanModules.h"
#include "PrePlanThumbnail.h"
#include "PrePlanThumbnailCache.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"
#include "planlayout/PlanLayout.h"

#include <formkit/base/NxKitTime.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <foundation/Log.h>

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

using Panolink::IPrePlan;
using Panolink::PrePlanInfo_t;

CPrePlanDlg::CPrePlanDlg(int planType, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_nPlanType(planType)
{
    Panoview::RegisterPanoviewMetaTypes();
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgnSavePrePlanEvent, this, &CPrePlanDlg::sltDealWithSavePrePlan);
        connect(pModule, &Panoview::QPanoview::sgnAddCombinePrePlanEvent, this,
                &CPrePlanDlg::sltDealWithAddCombinePrePlan);
        connect(pModule, &Panoview::QPanoview::sgnDeleteAllPrePlanEvent, this,
                &CPrePlanDlg::sltDealWithDeleteAllPrePlan);
    }
    m_listThumbNails.clear();
    buildWidgets();
    m_pBusy = new NXGUI::NxBusySpinner(this);
    m_pBusy->setObjectName("busyPlans");
    m_pBusy->hide();
    m_pBackgrounds = new PlanBackgroundCheck([this](const PlanBackgroundFound& found) { takeBackground(found); }, this);
}

CPrePlanDlg::~CPrePlanDlg()
{
    clearThumbNails();
}

void CPrePlanDlg::buildWidgets()
{
    setObjectName(QStringLiteral("CPrePlanDlg%1").arg(m_nPlanType));
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 5, 0, 0);
    mainLayout->setAlignment(Qt::AlignHCenter);

    auto* topRow = new QHBoxLayout();
    topRow->addStretch();
    m_pAddBtn = new QPushButton(this);
    m_pAddBtn->setToolTip(tr("Add preplan"));
    m_pAddBtn->setObjectName("PrePlanAddBtn");
    m_pAddBtn->setFixedSize(16, 16);
    m_pClearBtn = new QPushButton(this);
    m_pClearBtn->setToolTip(tr("Clear preplan"));
    m_pClearBtn->setObjectName("ClearAllBtn");
    m_pClearBtn->setFixedSize(16, 16);
    topRow->addWidget(m_pAddBtn);
    topRow->addWidget(m_pClearBtn);
    mainLayout->addLayout(topRow);
    connect(m_pAddBtn, &QPushButton::clicked, this, &CPrePlanDlg::sltAddPrePlan);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CPrePlanDlg::sltClearAllPrePlan);

    auto* chooserRow = new QVBoxLayout();
    m_pCombineSelector = new CombinePlanSelectorDlg(this);
    m_pCombineSelector->hide();
    chooserRow->addWidget(m_pCombineSelector);
    mainLayout->addLayout(chooserRow);
    connect(m_pCombineSelector, &CombinePlanSelectorDlg::sgSendPrePlanNames, this, &CPrePlanDlg::sltAddCombinePrePlan);

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFixedWidth(200);
    m_pScrollArea->setStyleSheet("QScrollArea { border: none; }");
    m_pThumbContainer = new QWidget(m_pScrollArea);
    m_pThumbContainer->setObjectName("thumbContainer");
    m_pThumbLayout = new QBoxLayout(QBoxLayout::BottomToTop, m_pThumbContainer);
    m_pThumbLayout->setAlignment(Qt::AlignHCenter);
    m_pThumbLayout->setSpacing(5);
    m_pThumbLayout->setContentsMargins(3, 0, 3, 0);
    m_pThumbLayout->addStretch();
    m_pScrollArea->setWidget(m_pThumbContainer);
    mainLayout->addWidget(m_pScrollArea);
}

void CPrePlanDlg::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CPrePlanDlg::setTVWallInfo(long devId, int wallId, CPrePlanCache* cache)
{
    if (devId != m_lDeviceID || wallId != m_nTVWallID) {
        m_saveWait = m_deleteAllWait = m_combineWait = AnswerWait();
        m_savesAsked.clear();
        m_combinesGivenUp.clear();
        m_recalling.clear();
        showWaits();
        m_pBackgrounds->dropAll();
        m_backgroundOf.clear();
    }
    m_lDeviceID = devId;
    m_nTVWallID = wallId;
    m_pCache = cache;
}

void CPrePlanDlg::setPlanListsAsked(int count)
{
    m_nPlanListsAsked = count;
}

void CPrePlanDlg::planListAnswered(int number)
{
    // A wall's requests are answered in the order they were sent, so a list
    // asked after a request comes after its answer. A request still waited
    // for then gets none (a combined plan whose map could not be read): Add,
    // Clear and the chooser work again. A list asked before it ends nothing.
    for (AnswerWait* wait : {&m_saveWait, &m_deleteAllWait, &m_combineWait})
        if (wait->pending && wait->listsAsked >= 0 && number > wait->listsAsked)
            *wait = AnswerWait();
    showWaits();
}

void CPrePlanDlg::startWait(AnswerWait& wait)
{
    wait = AnswerWait();
    wait.pending = true;
    showWaits();
}

void CPrePlanDlg::waitNumbered(AnswerWait& wait, unsigned number)
{
    if (wait.pending && wait.number == 0)
        wait.number = number;
}

void CPrePlanDlg::waitSent(AnswerWait& wait, unsigned number)
{
    // A plan list asked from now on answers after it.
    if (wait.pending && (wait.number == 0 || wait.number == number)) {
        wait.number = number;
        wait.listsAsked = m_nPlanListsAsked;
    }
}

bool CPrePlanDlg::endWait(AnswerWait& wait, unsigned number)
{
    if (!wait.pending || wait.number != number)
        return false;
    wait = AnswerWait();
    showWaits();
    return true;
}

void CPrePlanDlg::waitGivenUp(AnswerWait& wait, unsigned number, const QString& told)
{
    // The device may still do what it was asked: an answer that comes later
    // is taken as it comes. The operator learns which request gave up, and
    // its button works again.
    if (!wait.pending || wait.number != number)
        return;
    NotifyManager::addNotify(told, 1);
    wait = AnswerWait();
    showWaits();
}

void CPrePlanDlg::showWaits()
{
    const bool waiting =
        m_saveWait.pending || m_deleteAllWait.pending || m_combineWait.pending || !m_recalling.isEmpty();
    if (!waiting) {
        m_pBusy->stop();
        m_pBusy->hide();
        return;
    }
    if (m_pBusy->isSpinning())
        return;
    m_pBusy->move((width() - NXGUI::NxBusySpinner::kSize) / 2, (height() - NXGUI::NxBusySpinner::kSize) / 2);
    m_pBusy->show();
    m_pBusy->raise();
    m_pBusy->start();
}

void CPrePlanDlg::sltRecallOut(bool out)
{
    if (out)
        m_recalling.insert(sender());
    else
        m_recalling.remove(sender());
    showWaits();
}

// ---- tiles --------------------------------------------------------------------------

bool CPrePlanDlg::addPrePlanThumbNail(const PrePlanInfo_t& info, QString& errorText)
{
    return addPrePlanThumbNail(std::make_shared<const PrePlanInfo_t>(info), errorText);
}

bool CPrePlanDlg::addPrePlanThumbNail(std::shared_ptr<const PrePlanInfo_t> info, QString& errorText)
{
    // Built in its container: its widgets take the container's style once,
    // instead of each being styled again when the layout adopts the tile.
    auto* tile = new (std::nothrow) CPrePlanThumbNailDlg(m_pThumbContainer);
    if (!tile) {
        errorText = "CPrePlanThumbNailDlg failed";
        return false;
    }
    tile->setDeviceID(m_lDeviceID);
    tile->setTVWallID(m_nTVWallID);
    tile->setPrePlanName(QString::fromLocal8Bit(info->planName.c_str()));
    tile->setPrePlanCtrID(QString::fromLocal8Bit(info->ctrlId.c_str()));
    tile->setPrePlanInfo(std::move(info));
    tile->setPrePlanType(m_nPlanType);
    connect(tile, &CPrePlanThumbNailDlg::sgDelPrePlan, this, &CPrePlanDlg::sltDelPrePlan);
    connect(tile, &CPrePlanThumbNailDlg::sgModifyPrePlanName, this, &CPrePlanDlg::sltModifyPrePlanName);
    connect(tile, &CPrePlanThumbNailDlg::sgModifyPrePlanCtrID, this, &CPrePlanDlg::sltModifyPrePlanCtrID);
    if (m_nPlanType != 3)
        connect(tile, &CPrePlanThumbNailDlg::sgReplacePrePlan, this, &CPrePlanDlg::sltReplacePrePlan);
    connect(tile, &CPrePlanThumbNailDlg::sgEnablePrePlan, this, &CPrePlanDlg::sgnLoadPrePlan);
    connect(tile, &CPrePlanThumbNailDlg::sgRecallOut, this, &CPrePlanDlg::sltRecallOut);
    m_listThumbNails.append(tile);
    m_pThumbLayout->addWidget(tile, 0, Qt::AlignHCenter);
    return true;
}

void CPrePlanDlg::disconnectThumbNail(CPrePlanThumbNailDlg* tile)
{
    disconnect(tile, &CPrePlanThumbNailDlg::sgDelPrePlan, this, &CPrePlanDlg::sltDelPrePlan);
    disconnect(tile, &CPrePlanThumbNailDlg::sgModifyPrePlanName, this, &CPrePlanDlg::sltModifyPrePlanName);
    disconnect(tile, &CPrePlanThumbNailDlg::sgModifyPrePlanCtrID, this, &CPrePlanDlg::sltModifyPrePlanCtrID);
    if (m_nPlanType != 3)
        disconnect(tile, &CPrePlanThumbNailDlg::sgReplacePrePlan, this, &CPrePlanDlg::sltReplacePrePlan);
}

void CPrePlanDlg::removeThumbNail(CPrePlanThumbNailDlg* tile)
{
    if (!tile)
        return;
    disconnectThumbNail(tile);
    // Nothing more reaches the tile: it may wait out a question or sit in a
    // queued answer until it goes.
    disconnect(tile, nullptr, this, nullptr);
    if (m_recalling.remove(tile))
        showWaits();
    m_pThumbLayout->removeWidget(tile);
    // Hidden, not closed: the tile takes no close event, and closing a child
    // of a hidden page walks every window of the program for nothing.
    tile->hide();
    m_listThumbNails.removeOne(tile);
    tile->deleteLater();
}

void CPrePlanDlg::clearThumbNails()
{
    const QList<CPrePlanThumbNailDlg*> tiles = m_listThumbNails;
    for (CPrePlanThumbNailDlg* tile : tiles)
        removeThumbNail(tile);
}

CPrePlanThumbNailDlg* CPrePlanDlg::findThumbNail(const QString& name) const
{
    const QByteArray local = name.toLocal8Bit();
    for (CPrePlanThumbNailDlg* tile : m_listThumbNails)
        if (tile && tile->getPrePlanName().toLocal8Bit() == local)
            return tile;
    return nullptr;
}

bool CPrePlanDlg::resetPrePlanThumbNail(QString& errorText)
{
    clearThumbNails();
    if (!m_pCache)
        return true;
    // The tiles share the cache's plans without copying them: the list is only
    // ever read (a write would detach it from the cache and copy every plan),
    // and it lives as long as a tile refers to one of its plans.
    auto plans = std::make_shared<QVector<PrePlanInfo_t>>();
    m_pCache->getPrePlans(m_nPlanType, *plans);
    const std::shared_ptr<const QVector<PrePlanInfo_t>> shared = std::move(plans);
    for (const PrePlanInfo_t& plan : *shared)
        if (!addPrePlanThumbNail(std::shared_ptr<const PrePlanInfo_t>(shared, &plan), errorText)) {
            Foundation::Log(Foundation::LogLevel::Warning, "addPrePlanThumbNail failed\n");
            return false;
        }
    return true;
}

bool CPrePlanDlg::delOneThumbNail(const QString& name)
{
    if (name.isEmpty())
        return false;
    CPrePlanThumbNailDlg* tile = findThumbNail(name);
    if (!tile)
        return false;
    const QString ctrId = tile->getPrePlanCtrID();
    removeThumbNail(tile);
    const bool removed = m_pCache && m_pCache->removePrePlan(m_nPlanType, name);
    emit sgDelTourPreplan(m_nPlanType, name, ctrId);
    return removed;
}

QStringList CPrePlanDlg::getPrePlanNames() const
{
    QStringList names;
    for (const CPrePlanThumbNailDlg* tile : m_listThumbNails)
        if (tile)
            names << tile->getPrePlanName();
    return names;
}

QStringList CPrePlanDlg::getPrePlanCtrIDs() const
{
    QStringList ids;
    for (const CPrePlanThumbNailDlg* tile : m_listThumbNails)
        if (tile)
            ids << tile->getPrePlanCtrID();
    return ids;
}

// ---- names and control ids of new plans ----------------------------------------------------

QString CPrePlanDlg::createPrePlanName() const
{
    QString prefix;
    switch (m_nPlanType) {
    case 1:
        prefix = tr("VideoPlan");
        break;
    case 2:
        prefix = tr("AddtionalPlan");
        break;
    case 3:
        prefix = tr("CombinePlan");
        break;
    default:
        return QString();
    }
    QStringList taken = PrePlanManager() ? PrePlanManager()->getAllPrePlanNames() : getPrePlanNames();
    // A save still out (one the page gave up on too) holds its name: the
    // device may yet store it, and a second save under that name would
    // store over it.
    for (const PrePlanInfo_t& asked : m_savesAsked)
        taken << QString::fromLocal8Bit(asked.planName.c_str());
    int n = m_listThumbNails.size();
    QString candidate;
    do {
        ++n;
        candidate = prefix + QString::number(n);
    } while (taken.contains(candidate));
    return candidate;
}

QString CPrePlanDlg::createPrePlanCtrID() const
{
    QStringList ids = PrePlanManager() ? PrePlanManager()->getAllPrePlanCtrIDs() : getPrePlanCtrIDs();
    for (const PrePlanInfo_t& asked : m_savesAsked)
        ids << QString::fromLocal8Bit(asked.ctrlId.c_str());
    if (m_nPlanType == 3) {
        int n = m_listThumbNails.size();
        do
            ++n;
        while (ids.contains(QString::number(n)));
        return QString::number(n);
    }
    qlonglong highest = 0;
    for (const QString& id : ids) {
        bool ok = false;
        const qlonglong value = id.toLongLong(&ok);
        highest = std::max(highest, ok ? value : 0);
    }
    return QString::number(highest + 1);
}

// ---- Add and its answer -----------------------------------------------------------------------

void CPrePlanDlg::sltAddPrePlan()
{
    // One save at a time: the busy sign shows it, and the operator reads why
    // this press saves nothing.
    if (m_saveWait.pending) {
        showWaits();
        NotifyManager::addNotify(tr("A plan is still being saved: wait for the device's answer."), 1);
        return;
    }
    if (m_listThumbNails.size() >= kMaxPlans) {
        NotifyManager::addNotify(tr("PrePlan up to max(30)!"), 1);
        return;
    }
    if (m_nPlanType == 3) {
        openCombineSelector();
        return;
    }
    if (!PrePlanModule())
        return;
    const std::string name = createPrePlanName().toLocal8Bit().toStdString();
    const std::string ctrId = createPrePlanCtrID().toLocal8Bit().toStdString();
    startWait(m_saveWait);
    const QPointer<CPrePlanDlg> self(this);
    const int type = m_nPlanType;
    const long devId = m_lDeviceID;
    const int wallId = m_nTVWallID;
    const PrePlanInfo_t pressed = WallAsItLeaves(devId, wallId, PrePlanInfo_t());
    const unsigned number = SendPlanRequest(
        devId, wallId, tr("saving plan %1").arg(QString::fromLocal8Bit(name.c_str())),
        [self, type, devId, wallId, name, ctrId, pressed](IPrePlan& prePlan, unsigned number) {
            // The wall as the save finds it: what the operator asked before
            // is done first, in the wall's order.
            PrePlanInfo_t info = WallAsItLeaves(devId, wallId, pressed);
            info.planType = type;
            info.planName = name;
            info.ctrlId = ctrId;
            if (self) {
                self->waitSent(self->m_saveWait, number);
                self->m_savesAsked.insert(number, info);
            }
            prePlan.savePrePlan(type, devId, wallId, name, ctrId, info, number);
        },
        [self](unsigned number) {
            if (self)
                self->waitGivenUp(self->m_saveWait, number, tr("The device did not answer the plan's save in time."));
        });
    waitNumbered(m_saveWait, number);
}

void CPrePlanDlg::sltDealWithSavePrePlan(IPrePlan::SavePrePlanEvent event)
{
    if (event.deviceId != m_lDeviceID || event.tvWallId != m_nTVWallID || event.planType != m_nPlanType)
        return;
    // Only this page's saves, each by its number: the one waited for, or one
    // given up on whose answer came late. Either shows the plan the device
    // stores, once.
    const auto asked = m_savesAsked.find(event.requestId);
    if (asked == m_savesAsked.end())
        return;
    PrePlanInfo_t info = asked.value();
    m_savesAsked.erase(asked);
    const bool waited = endWait(m_saveWait, event.requestId);
    if (!event.success) {
        Foundation::Console("addPrePlan failed");
        Foundation::Log(Foundation::LogLevel::Warning, "[ERR][%s][%s] - addPrePlan failed: %ld, %d, %s", __FILE__,
                        __FILE__, event.deviceId, event.tvWallId, event.planName.c_str());
        // A late failure was told when the page gave the save up.
        if (waited)
            NotifyManager::addNotify(tr("addPrePlan failed!"), 1);
        return;
    }
    info.planType = m_nPlanType;
    info.planName = event.planName;
    info.ctrlId = event.ctrlId;
    showStoredPlan(std::move(info));
}

void CPrePlanDlg::showStoredPlan(PrePlanInfo_t info)
{
    // The device stores a plan by its name, a second save of a name over the
    // first: so does the page, with one tile.
    if (CPrePlanThumbNailDlg* shown = findThumbNail(QString::fromLocal8Bit(info.planName.c_str()))) {
        shown->setPrePlanCtrID(QString::fromLocal8Bit(info.ctrlId.c_str()));
        shown->updatePrePlanInfo(info);
        planContentChanged(shown);
        checkBackground(shown);
        return;
    }
    QString error;
    if (addPrePlanThumbNail(info, error)) {
        if (m_pCache)
            m_pCache->addPrePlan(m_nPlanType, info);
        checkBackground(m_listThumbNails.isEmpty() ? nullptr : m_listThumbNails.last());
    } else {
        NotifyManager::addNotify(tr("addPrePlanThumbNail failed!"), 1);
    }
}

// ---- Clear and its answer ---------------------------------------------------------------------

void CPrePlanDlg::sltClearAllPrePlan()
{
    if (m_listThumbNails.isEmpty()) {
        NotifyManager::addNotify(tr("The current plan list is empty!"), 1);
        return;
    }
    QString question;
    switch (m_nPlanType) {
    case 1:
        question = tr("Whether to delete all video plan?");
        break;
    case 2:
        question = tr("Whether to delete all additional plan?");
        break;
    case 3:
        question = tr("Whether to delete all combine plan?");
        break;
    default:
        question = tr("Do you want to delete all?");
        break;
    }
    QPointer<CPrePlanDlg> self(this);
    const int answer = NXGUI::NxMessageBox::ShowInformation(this, QString(), question,
                                                            NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel);
    // The page (or its panel) may have gone while the question ran.
    if (!self || answer != NXGUI::NxMessageBox::Ok || m_deleteAllWait.pending)
        return;
    if (!PrePlanModule())
        return;
    std::vector<std::string> names;
    std::vector<std::string> ctrIds;
    for (const CPrePlanThumbNailDlg* tile : m_listThumbNails) {
        names.push_back(tile->getPrePlanName().toLocal8Bit().toStdString());
        ctrIds.push_back(tile->getPrePlanCtrID().toLocal8Bit().toStdString());
    }
    startWait(m_deleteAllWait);
    const int type = m_nPlanType;
    const long devId = m_lDeviceID;
    const int wallId = m_nTVWallID;
    const unsigned number = SendPlanRequest(
        devId, wallId, tr("clearing the plans"),
        [self, type, devId, wallId, names, ctrIds](IPrePlan& prePlan, unsigned number) {
            if (self)
                self->waitSent(self->m_deleteAllWait, number);
            prePlan.deleteAllPrePlan(type, devId, wallId, names, ctrIds, number);
        },
        [self](unsigned number) {
            if (self)
                self->waitGivenUp(self->m_deleteAllWait, number,
                                  tr("The device did not answer the clearing of the plans in time."));
        });
    waitNumbered(m_deleteAllWait, number);
}

void CPrePlanDlg::sltDealWithDeleteAllPrePlan(IPrePlan::DeleteAllPrePlanEvent event)
{
    if (event.deviceId != m_lDeviceID || event.tvWallId != m_nTVWallID || event.planType != m_nPlanType)
        return;
    // Plans the answer lists are gone on the device even when others failed:
    // they leave the page as on success, then the failure is told.
    for (const std::string& stored : event.deletedNames) {
        const QString name = QString::fromLocal8Bit(stored.c_str());
        CPrePlanThumbNailDlg* tile = findThumbNail(name);
        QString ctrId;
        PrePlanInfo_t cached;
        if (tile)
            ctrId = tile->getPrePlanCtrID();
        else if (m_pCache && m_pCache->findPrePlan(m_nPlanType, name, cached))
            ctrId = QString::fromLocal8Bit(cached.ctrlId.c_str());
        const bool removed = m_pCache && m_pCache->removePrePlan(m_nPlanType, name);
        if (removed && tile)
            removeThumbNail(tile);
        if (m_nPlanType != 3)
            emit sgDelCombinePrePlan(m_nPlanType, name);
        emit sgDelTourPreplan(m_nPlanType, name, ctrId);
    }
    // The plans deleted leave the page whenever the answer comes; the wait
    // ends with its own answer only, and only that one tells of a failure.
    if (endWait(m_deleteAllWait, event.requestId) && !event.allDeleted)
        NotifyManager::addNotify(tr("Clear PrePlan failed!"), 1);
}

// ---- what the tiles report ---------------------------------------------------------------------

void CPrePlanDlg::sltDelPrePlan(QString strPlanName)
{
    if (!delOneThumbNail(strPlanName))
        Foundation::Log(Foundation::LogLevel::Warning, "delOneThumbNail failed \n");
    if (m_nPlanType != 3)
        emit sgDelCombinePrePlan(m_nPlanType, strPlanName);
}

void CPrePlanDlg::sltModifyPrePlanName(int nPrePlanType, QString strOldPlanName, QString strNewPlanName,
                                       QString strPrePlanCtrID)
{
    if (m_pCache)
        m_pCache->renamePrePlan(m_nPlanType, strOldPlanName, strNewPlanName);
    emit sgModifyTourPrePlanName(nPrePlanType, strOldPlanName, strNewPlanName, strPrePlanCtrID);
}

void CPrePlanDlg::sltModifyPrePlanCtrID(QString strPlanName, QString strNewCtrID)
{
    // The tile hands its previous control id first.
    if (m_pCache)
        m_pCache->changePrePlanCtrID(m_nPlanType, strPlanName, strNewCtrID);
    // The tile already carries its new id.
    for (CPrePlanThumbNailDlg* tile : m_listThumbNails)
        if (tile && tile->getPrePlanCtrID() == strNewCtrID) {
            emit sgModifyTourPrePlanCtrID(m_nPlanType, tile->getPrePlanName(), strPlanName, strNewCtrID);
            return;
        }
}

void CPrePlanDlg::sltReplacePrePlan(QString strPrePlanName, QString strCtrID)
{
    if (!m_pCache) {
        Foundation::Log(Foundation::LogLevel::Warning, "m_thumbNails is nullptr \n");
        return;
    }
    for (CPrePlanThumbNailDlg* tile : m_listThumbNails) {
        if (!tile) {
            Foundation::Log(Foundation::LogLevel::Warning, "thumbNailDlg is nullptr");
            continue;
        }
        if (tile->getPrePlanName() != strPrePlanName || tile->getPrePlanCtrID() != strCtrID)
            continue;
        planContentChanged(tile);
        checkBackground(tile);
        return;
    }
}

void CPrePlanDlg::planContentChanged(const CPrePlanThumbNailDlg* tile)
{
    if (!m_pCache)
        return;
    const QString name = tile->getPrePlanName();
    const QString ctrId = tile->getPrePlanCtrID();
    m_pCache->replacePrePlanContent(name, ctrId, m_nPlanType, tile->getPrePlanInfo());
    emit sgUpdateCombinePrePlan(tile->getPrePlanType(), name, ctrId);
    emit sgUpdateTourPreplan(tile->getPrePlanType(), name, ctrId);
}

void CPrePlanDlg::checkBackground(CPrePlanThumbNailDlg* tile)
{
    // Only an additional plan's tile shows its own background marker.
    if (!tile || m_nPlanType != 2)
        return;
    std::vector<std::string> blocks;
    for (const Panolink::TVWallScene_t& scene : tile->getPrePlanInfo().scenes)
        blocks.push_back(scene.compositeId);
    // Only the newest check of a tile counts: an older one may answer after it.
    for (auto it = m_backgroundOf.begin(); it != m_backgroundOf.end();)
        it = it.value() == tile ? m_backgroundOf.erase(it) : std::next(it);
    const unsigned number = m_pBackgrounds->Start(PrePlanPool(), PrePlanTvWallModule(), m_lDeviceID, std::move(blocks));
    m_backgroundOf.insert(number, tile);
}

void CPrePlanDlg::takeBackground(const PlanBackgroundFound& found)
{
    const QPointer<CPrePlanThumbNailDlg> tile = m_backgroundOf.take(found.number);
    if (!tile || tile->getPrePlanInfo().hasBackground == found.found)
        return;
    tile->setHasBackground(found.found);
    planContentChanged(tile);
}
