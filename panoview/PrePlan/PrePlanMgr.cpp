/*
 * Keeps one plan panel per wall and fills it with what the device reports. The manager finds or
 * builds the panel for a device id and wall name, and the panel asks for the wall's plans. The
 * answers form a chain: the plan list fills the cache and pages and asks for the tour's state,
 * that answer asks for the tour, and the tour's answer fills the tour section and shows it running
 * if the state said so. Answers come as signals of the panoview module, so a panel drops those
 * that carry another device or wall id.
 */
#include "PrePlanMgr.h"

#include "PrePlanDlg.h"
#include "PrePlanModules.h"
#include "PrePlanThumbnailCache.h"
#include "module/QPanoview.h"
#include "page/FailureNotice.h"
#include "page/QTvWallWidget.h"
#include "plantour/PrePlanTourDlg.h"
#include "plantour/PrePlanTourNotice.h"

#include <formkit/feedback/NotifyManager.h>
#include <formkit/inputs/FolderBar.h>
#include <foundation/Log.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <new>
#include <utility>

using Panolink::IPrePlan;
using Panolink::PrePlanInfo_t;

// ---- module-wide access points ---------------------------------------------------------

namespace {

// Borrowed pointers: nothing here deletes what they point to. Whoever destroys one of these
// objects has to clear them first by calling initPrePlanModules with a null proxy.
IPrePlan* g_pPrePlanModule = nullptr;
Panolink::ITVWall* g_pTvWallModule = nullptr;
CTVWallPrePlanMgr* g_pPrePlanMgr = nullptr;
Foundation::TaskPool* g_pPool = nullptr;

// Walls of these device classes keep video plans only.
bool VideoPlansOnly(int deviceClass)
{
    return deviceClass == 9 || deviceClass == 11 || deviceClass == 12;
}

} // namespace

void initPrePlanModules(Panolink::SDKTvWallSvr* pTvWallSvr, CTVWallPrePlanMgr* pManager,
                        Foundation::TaskPool* pPool)
{
    // The cast gives null when the proxy returns a module of another interface, so a set proxy
    // does not guarantee a module. Callers test PrePlanModule() before each use for that reason.
    g_pPrePlanModule =
        pTvWallSvr ? dynamic_cast<IPrePlan*>(pTvWallSvr->getFuncMdl(Panolink::SDK_FUNC_PREPLAN)) : nullptr;
    g_pTvWallModule =
        pTvWallSvr ? dynamic_cast<Panolink::ITVWall*>(pTvWallSvr->getFuncMdl(Panolink::SDK_FUNC_TVWALL)) : nullptr;
    g_pPrePlanMgr = pTvWallSvr ? pManager : nullptr;
    g_pPool = pTvWallSvr ? pPool : nullptr;
}

IPrePlan* PrePlanModule()
{
    return g_pPrePlanModule;
}

Panolink::ITVWall* PrePlanTvWallModule()
{
    return g_pTvWallModule;
}

CTVWallPrePlanMgr* PrePlanManager()
{
    return g_pPrePlanMgr;
}

Foundation::TaskPool* PrePlanPool()
{
    return g_pPool;
}

// ---- CTVWallPrePlan -------------------------------------------------------------------------

CTVWallPrePlan::CTVWallPrePlan(int deviceClass, QObject* parent) : QObject(parent)
{
    Panoview::RegisterPanoviewMetaTypes();
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgnGetPrePlanDetailsEvent, this,
                &CTVWallPrePlan::sltDealWithGetPrePlanDetails);
        connect(pModule, &Panoview::QPanoview::sgnGetPrePlanTourEvent, this,
                &CTVWallPrePlan::sltDealWithGetPrePlanTour);
        connect(pModule, &Panoview::QPanoview::sgnGetPrePlanTourStatusEvent, this,
                &CTVWallPrePlan::sltDealWithGetPrePlanTourStatus);
    }
    // The answer slots are already connected here, but they ignore everything while m_bReady is
    // false, so a half-built or failed panel is never touched by an answer.
    m_bReady = init(deviceClass);
    if (!m_bReady)
        Foundation::Log(Foundation::LogLevel::Warning, "CTVWallPrePlan init fialed\n");
}

CTVWallPrePlan::~CTVWallPrePlan()
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug ~CTVWallPrePlan] [CTVWallPrePlan::~CTVWallPrePlan].");
    destroyParts();
}

// Also the clean-up of a failed init: deleting null is harmless, and since each pointer is reset,
// the destructor can run this a second time.
void CTVWallPrePlan::destroyParts()
{
    // The pages hold the cache without owning it: they go with the bar, right
    // after it; nothing runs in between.
    delete m_pCache;
    m_pCache = nullptr;
    delete m_pFolderBar;
    m_pFolderBar = nullptr;
    // The bar is the parent of the pages and the tour section once they were added to it, so
    // deleting it has deleted them. Here the pointers are just cleared; a delete would free them
    // twice.
    m_pVideoDlg = m_pAddtionDlg = m_pCombineDlg = nullptr;
    m_pTourDlg = nullptr;
}

// Builds the parts, wires them together and puts them into the bar. On failure all part pointers
// are null again and false is returned. The constructor runs it; another run would overwrite the
// pointers without freeing the earlier parts.
bool CTVWallPrePlan::init(int deviceClass)
{
    m_pFolderBar = new (std::nothrow) FolderBar();
    // The number given to a page is its plan type: 1 video, 2 additional, 3 combined. The list
    // answer files plans in the cache under the same numbers.
    m_pVideoDlg = new (std::nothrow) CPrePlanDlg(1);
    m_pTourDlg = new (std::nothrow) CPrePlanTourDlg();
    m_pCache = new (std::nothrow) CPrePlanCache();
    bool ok = m_pFolderBar && m_pVideoDlg && m_pTourDlg && m_pCache;
    // For the video-only classes, such as 9, both pointers stay null. That is a valid panel, so
    // code that uses these two pages has to test them first.
    if (!VideoPlansOnly(deviceClass)) {
        m_pAddtionDlg = new (std::nothrow) CPrePlanDlg(2);
        m_pCombineDlg = new (std::nothrow) CPrePlanDlg(3);
        ok = ok && m_pAddtionDlg && m_pCombineDlg;
    }
    // All allocations are tried before this one check, so a single path frees whatever did
    // succeed.
    if (!ok) {
        // Parts not yet in the bar have no parent: free them here.
        delete m_pVideoDlg;
        delete m_pAddtionDlg;
        delete m_pCombineDlg;
        delete m_pTourDlg;
        destroyParts();
        return false;
    }
    m_pFolderBar->setObjectName("PrePlanFolderBar");
    connect(m_pVideoDlg, &CPrePlanDlg::sgnLoadPrePlan, this, &CTVWallPrePlan::sgnLoadPrePlan);
    // Every page tells the tour list of deleted, renamed, renumbered and
    // overwritten plans (the combined page too: a tour names its plans).
    for (CPrePlanDlg* page : pages()) {
        connect(page, &CPrePlanDlg::sgUpdateTourPreplan, m_pTourDlg, &CPrePlanTourDlg::sltUpdateTourPreplan);
        connect(page, &CPrePlanDlg::sgDelTourPreplan, m_pTourDlg, &CPrePlanTourDlg::sltDelTourPreplan);
        connect(page, &CPrePlanDlg::sgModifyTourPrePlanName, m_pTourDlg, &CPrePlanTourDlg::sltModifyTourPrePlanName);
        connect(page, &CPrePlanDlg::sgModifyTourPrePlanCtrID, m_pTourDlg,
                &CPrePlanTourDlg::sltModifyTourPrePlanCtrID);
    }
    if (CPrePlanTourNotice* notice = m_pTourDlg->getTourNotice())
        connect(notice, &CPrePlanTourNotice::sgSendTourInfo2, this, &CTVWallPrePlan::sgSendTourInfo1);
    if (m_pAddtionDlg && m_pCombineDlg) {
        connect(m_pAddtionDlg, &CPrePlanDlg::sgnLoadPrePlan, this, &CTVWallPrePlan::sgnLoadPrePlan);
        // A combined plan refers to a video plan and an additional plan by name, so the combined
        // page has to hear when either kind is deleted or changed.
        connect(m_pVideoDlg, &CPrePlanDlg::sgDelCombinePrePlan, m_pCombineDlg, &CPrePlanDlg::sltDelCombinePrePlan);
        connect(m_pAddtionDlg, &CPrePlanDlg::sgDelCombinePrePlan, m_pCombineDlg, &CPrePlanDlg::sltDelCombinePrePlan);
        connect(m_pVideoDlg, &CPrePlanDlg::sgUpdateCombinePrePlan, m_pCombineDlg,
                &CPrePlanDlg::sltUpdateCombinePrePlan);
        connect(m_pAddtionDlg, &CPrePlanDlg::sgUpdateCombinePrePlan, m_pCombineDlg,
                &CPrePlanDlg::sltUpdateCombinePrePlan);
        connect(m_pCombineDlg, &CPrePlanDlg::sgnLoadPrePlan, this, &CTVWallPrePlan::sgnLoadPrePlan);
    }
    // From here on the bar owns the widgets. The order of the calls is the order of the sections:
    // video, additional, combined, tour.
    m_pFolderBar->addItem(m_pVideoDlg, tr("VideoPlan"));
    if (m_pAddtionDlg)
        m_pFolderBar->addItem(m_pAddtionDlg, tr("AddtionPlan"));
    if (m_pCombineDlg)
        m_pFolderBar->addItem(m_pCombineDlg, tr("ComBinePlan"));
    m_pFolderBar->addItem(m_pTourDlg, tr("PlanTour"));
    return true;
}

QWidget* CTVWallPrePlan::loadPrePlanWidget(long devId, int wallId, QString& /*errorText*/)
{
    // The ids are stored before the request goes out, because the answer slots compare each event
    // with them; with the old ids the answer would be dropped as another wall's.
    m_lDeviceID = devId;
    m_nTVWallID = wallId;
    // A panel that could not be built asks for nothing: it is destroyed at once.
    if (!m_bReady)
        return nullptr;
    if (IPrePlan* pPrePlan = PrePlanModule()) {
        pPrePlan->getPrePlanDetailsWithCombine(devId, wallId);
        // Counts asks so that pages can match them with answers. If the wall is shown twice
        // quickly, the pages hear 2 asked; the first answer arrives as number 1 and is thus older
        // than the last ask, the second as number 2. Without a module nothing is asked or counted,
        // yet the bar is still returned.
        ++m_nListsAsked;
        for (CPrePlanDlg* page : pages())
            page->setPlanListsAsked(m_nListsAsked);
    }
    return m_pFolderBar;
}

std::vector<CPrePlanDlg*> CTVWallPrePlan::pages() const
{
    std::vector<CPrePlanDlg*> out;
    for (CPrePlanDlg* page : {m_pVideoDlg, m_pAddtionDlg, m_pCombineDlg})
        if (page)
            out.push_back(page);
    return out;
}

// False also when the panel has no tour section or the section has no notice, so a failed set-up
// needs no separate test by the caller.
bool CTVWallPrePlan::stopPrePlanTour()
{
    CPrePlanTourNotice* notice = m_pTourDlg ? m_pTourDlg->getTourNotice() : nullptr;
    return notice && notice->stopPrePlanTour();
}

// First link of the answer chain. The event is taken by value, which lets the loop below move the
// plans into the cache instead of copying them.
void CTVWallPrePlan::sltDealWithGetPrePlanDetails(IPrePlan::GetPrePlanDetailsEvent event)
{
    // Every panel receives the answers for all walls; only those for the ids of the last
    // loadPrePlanWidget call are used.
    if (event.deviceId != m_lDeviceID || event.tvWallId != m_nTVWallID || !m_bReady)
        return;
    // Failed or not, the list is the wall's answer to its ask.
    ++m_nListsAnswered;
    for (CPrePlanDlg* page : pages())
        page->planListAnswered(m_nListsAnswered);
    if (!event.success) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERR] %s-%d-%ld-%ld getPrePlanDetails error", __FILE__, __LINE__,
                        event.deviceId, static_cast<long>(event.tvWallId));
        NotifyManager::addNotify(tr("getPrePlanDetails failed!"), 1);
        return;
    }
    // Cleared only after a successful answer, so a failed read leaves the plans of the last good
    // list in place.
    m_pCache->clearAll();
    for (PrePlanInfo_t& plan : event.plans) {
        // Any type other than 2 or 3 is filed as a video plan: 0 or 7 both end up under 1. The
        // type is worked out before the plan is moved from.
        const int type = plan.planType == 2 || plan.planType == 3 ? plan.planType : 1;
        m_pCache->addPrePlan(type, std::move(plan));
    }
    QString error;
    m_pVideoDlg->setTVWallInfo(m_lDeviceID, m_nTVWallID, m_pCache);
    m_pTourDlg->setTVWallInfo(m_lDeviceID, m_nTVWallID, m_pCache);
    // Each reset stands to the left of "&& ok" in the lines below, so a failure on one page does
    // not keep the others from being refilled.
    bool ok = m_pVideoDlg->resetPrePlanThumbNail(error);
    if (m_pAddtionDlg && m_pCombineDlg) {
        m_pAddtionDlg->setTVWallInfo(m_lDeviceID, m_nTVWallID, m_pCache);
        m_pCombineDlg->setTVWallInfo(m_lDeviceID, m_nTVWallID, m_pCache);
        ok = m_pAddtionDlg->resetPrePlanThumbNail(error) && ok;
        ok = m_pCombineDlg->resetPrePlanThumbNail(error) && ok;
    }
    // The tour refers to plans by name, so it is not read when a page could not show its plans.
    if (!ok)
        return;
    if (IPrePlan* pPrePlan = PrePlanModule())
        pPrePlan->getPrePlanTourStatus(m_lDeviceID, m_nTVWallID);
}

void CTVWallPrePlan::sltDealWithGetPrePlanTourStatus(IPrePlan::GetPrePlanTourStatusEvent event)
{
    if (event.deviceId != m_lDeviceID || event.tvWallId != m_nTVWallID || !m_bReady)
        return;
    // Unread, no tour is shown running; the tour's plans are still read.
    if (!event.success)
        FailureNotice::Show(tr("Reading the plan tour's state failed!"), event.errorCode);
    // Stored before the tour is asked for, because the tour's answer reads it to decide whether to
    // show the tour as running.
    m_bTouring = event.success && event.touring;
    if (IPrePlan* pPrePlan = PrePlanModule())
        pPrePlan->getPrePlanTour(m_lDeviceID, m_nTVWallID);
}

void CTVWallPrePlan::sltDealWithGetPrePlanTour(IPrePlan::GetPrePlanTourEvent event)
{
    if (event.deviceId != m_lDeviceID || event.tvWallId != m_nTVWallID || !m_bReady)
        return;
    if (!event.success) {
        FailureNotice::Show(tr("Reading the plan tour failed!"), event.errorCode);
        return;
    }
    // The tour's plans are filled in whether or not it runs; the order of the two tests matters.
    // For a stopped tour the work ends here.
    if (!m_pTourDlg->addTouringThumbNails(event.tour) || !m_bTouring)
        return;
    // The callback is registered before the tour is shown as running: without it the section would
    // claim a running tour whose progress it does not hear of.
    if (!m_pTourDlg->regPrePalnTourCallBack(m_lDeviceID, m_nTVWallID))
        return;
    m_pTourDlg->setTourRunning(m_lDeviceID, QString::number(event.tour.interval), true);
}

// ---- CTVWallPrePlanMgr ------------------------------------------------------------------------

CTVWallPrePlanMgr::CTVWallPrePlanMgr(QObject* parent) : QObject(parent) {}

CTVWallPrePlanMgr::~CTVWallPrePlanMgr()
{
    // The list is emptied before the first panel dies, so a lookup made during the deletions finds
    // nothing instead of a dangling pointer.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry& entry : entries)
        delete entry.panel;
}

CTVWallPrePlan* CTVWallPrePlanMgr::findPrePlan(long devId, const QString& wallName) const
{
    for (const Entry& entry : m_entries)
        if (entry.devId == devId && entry.wallName == wallName)
            return entry.panel;
    return nullptr;
}

// Null although a wall was shown, if its panel has been removed since: removePrePlan leaves the
// current key as it is.
CTVWallPrePlan* CTVWallPrePlanMgr::currentPrePlan() const
{
    return findPrePlan(m_lCurDeviceID, m_strCurWallName);
}

// Keeps sgSendTourInfo tied to one panel, that of the current wall. Going from wall A to wall B
// disconnects A, connects B and then stores B's key.
void CTVWallPrePlanMgr::moveTourRelay(long devId, const QString& wallName, CTVWallPrePlan* panel)
{
    if (devId == m_lCurDeviceID && wallName == m_strCurWallName)
        return;
    // Must come before the key is overwritten, since currentPrePlan looks the old panel up by that
    // key.
    if (CTVWallPrePlan* current = currentPrePlan())
        disconnect(current, &CTVWallPrePlan::sgSendTourInfo1, this, &CTVWallPrePlanMgr::sgSendTourInfo);
    if (panel)
        connect(panel, &CTVWallPrePlan::sgSendTourInfo1, this, &CTVWallPrePlanMgr::sgSendTourInfo);
    m_lCurDeviceID = devId;
    m_strCurWallName = wallName;
}

// A known wall gets its panel back and its plans are asked for again. A new panel is recorded only
// after it has delivered a widget, so a failed one leaves no entry and the next call tries afresh.
QWidget* CTVWallPrePlanMgr::getPrePlanWidget(long devId, int wallId, const QString& wallName, int deviceClass,
                                             QString& errorText)
{
    for (const Entry& entry : m_entries) {
        if (entry.wallName != wallName || entry.devId != devId)
            continue;
        moveTourRelay(devId, wallName, entry.panel);
        if (!entry.panel) {
            Foundation::Log(Foundation::LogLevel::Warning, "getPrePlan failed\n");
            return nullptr;
        }
        return entry.panel->loadPrePlanWidget(devId, wallId, errorText);
    }
    auto* panel = new (std::nothrow) CTVWallPrePlan(deviceClass, this);
    if (!panel) {
        errorText = "new CTVWallPrePlan failed";
        Foundation::Log(Foundation::LogLevel::Info, "[ERROR] new(std::nothrow) CTVWallPrePlan failed");
        return nullptr;
    }
    QWidget* widget = panel->loadPrePlanWidget(devId, wallId, errorText);
    if (!widget) {
        delete panel;
        return nullptr;
    }
    // Kept because moveTourRelay overwrites both. If the current wall's panel was removed and is
    // now built anew, the key is unchanged and moveTourRelay returns without connecting; the
    // comparison below catches that case and connects the new panel.
    const long previousDevId = m_lCurDeviceID;
    const QString previousName = m_strCurWallName;
    moveTourRelay(devId, wallName, panel);
    if (previousDevId == devId && previousName == wallName)
        connect(panel, &CTVWallPrePlan::sgSendTourInfo1, this, &CTVWallPrePlanMgr::sgSendTourInfo);
    // Made once per panel, when it is built, and kept while other walls are shown. Repeating these
    // connects for a known panel would deliver each signal twice.
    connect(panel, &CTVWallPrePlan::sgnLoadPrePlan, this, &CTVWallPrePlanMgr::sgnLoadPrePlan);
    connect(panel, &CTVWallPrePlan::sgSendTourInfo1, this, &CTVWallPrePlanMgr::sgWallTourInfo);
    m_entries.push_back(Entry{devId, wallName, panel});
    return widget;
}

// Deletes the panel and with it the folding bar that getPrePlanWidget handed out, so the caller
// must not use that widget afterwards.
bool CTVWallPrePlanMgr::removePrePlan(long devId, const QString& wallName)
{
    if (wallName.isEmpty())
        return false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->devId != devId || it->wallName != wallName)
            continue;
        // The pointer is copied since erase invalidates the iterator, and the entry goes first so
        // that no lookup can return a panel under destruction.
        CTVWallPrePlan* panel = it->panel;
        m_entries.erase(it);
        delete panel;
        return true;
    }
    return false;
}

bool CTVWallPrePlanMgr::stopPrePlanTour(long devId, const QString& wallName)
{
    CTVWallPrePlan* panel = findPrePlan(devId, wallName);
    if (!panel) {
        Foundation::Log(Foundation::LogLevel::Info, "%s is not exist\n", wallName.toLocal8Bit().constData());
        return false;
    }
    if (!panel->stopPrePlanTour()) {
        Foundation::Log(Foundation::LogLevel::Info, "stop %s preplantour failed\n", wallName.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// Calls the given getter on each page of the current wall and joins the results in page order.
// Without a current panel the list is empty, so a duplicate check based on it finds nothing.
QStringList CTVWallPrePlanMgr::collectFromPages(QStringList (CPrePlanDlg::*read)() const) const
{
    QStringList all;
    if (CTVWallPrePlan* panel = currentPrePlan())
        for (CPrePlanDlg* page : panel->pages())
            all << (page->*read)();
    return all;
}

QStringList CTVWallPrePlanMgr::getAllPrePlanNames() const
{
    return collectFromPages(&CPrePlanDlg::getPrePlanNames);
}

QStringList CTVWallPrePlanMgr::getAllPrePlanCtrIDs() const
{
    return collectFromPages(&CPrePlanDlg::getPrePlanCtrIDs);
}
