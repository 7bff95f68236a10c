// What only the combined page (plan type 3) does: the chooser of its two
// parts, the add request and its answer, and following the parts when they
// are deleted or overwritten on the video and additional pages.
#include "PrePlanDlg.h"

#include "PlanRequests.h"
#include "PrePlanModules.h"
#include "PrePlanThumbnail.h"
#include "PrePlanThumbnailCache.h"
#include "page/FailureNotice.h"

#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>

using Panolink::IPrePlan;
using Panolink::PrePlanInfo_t;

// The names are read from the cache at each opening, so the chooser offers the plans cached at
// that moment. With no cache both lists go in empty and the chooser still opens.
void CPrePlanDlg::openCombineSelector()
{
    QStringList videoNames;
    QStringList addtionNames;
    if (m_pCache)
        m_pCache->getVideoAndAddtionNames(videoNames, addtionNames);
    m_pCombineSelector->setPlanLists(videoNames, addtionNames);
    m_pCombineSelector->show();
}

// Hands the add to the wall's order and returns. True means only that the request was queued: the
// tile appears when sltDealWithAddCombinePrePlan takes the answer. Pending adds are not checked
// here, so a caller must look at m_combineWait first, as sltAddCombinePrePlan does.
bool CPrePlanDlg::addComBinePrePlan(const QString& videoName, const QString& addtionName, QString& errorText)
{
    if (!PrePlanModule()) {
        errorText = "no pre-plan module";
        return false;
    }
    // Local 8-bit both ways: the answer's names are decoded with fromLocal8Bit and then looked up
    // in the cache, so another encoding here would make names with non-ASCII characters miss.
    const std::string name = createPrePlanName().toLocal8Bit().toStdString();
    const std::string ctrId = createPrePlanCtrID().toLocal8Bit().toStdString();
    const std::string video = videoName.toLocal8Bit().toStdString();
    const std::string addition = addtionName.toLocal8Bit().toStdString();
    startWait(m_combineWait);
    // The callbacks can outlive the page, so they reach it only through this guarded pointer.
    // Type, device and wall are copied, so the request keeps its own wall even if the page is
    // switched to another one meanwhile.
    const QPointer<CPrePlanDlg> self(this);
    const int type = m_nPlanType;
    const long devId = m_lDeviceID;
    const int wallId = m_nTVWallID;
    const unsigned number = SendPlanRequest(
        devId, wallId, tr("adding combined plan %1").arg(QString::fromLocal8Bit(name.c_str())),
        [self, type, devId, wallId, name, ctrId, video, addition](IPrePlan& prePlan, unsigned number) {
            if (self)
                self->waitSent(self->m_combineWait, number);
            prePlan.addCombinePrePlan(type, devId, wallId, name, ctrId, video, addition, number);
        },
        [self](unsigned number) {
            if (!self)
                return;
            // Remembered so that a late answer is still recognised and its plan gets a tile,
            // although the wait is over.
            self->m_combinesGivenUp.insert(number);
            self->waitGivenUp(self->m_combineWait, number,
                              tr("The device did not answer the combined plan's add in time."));
        });
    waitNumbered(m_combineWait, number);
    return true;
}

void CPrePlanDlg::sltAddCombinePrePlan(QString strVideoPrePlanName, QString strAddtionPrePlanName)
{
    // One add at a time: a second Ok before the answer would store a second
    // plan under the same name and control id. The chooser stays open for
    // the operator to press Ok again once the first plan is there.
    if (m_combineWait.pending) {
        NotifyManager::addNotify(tr("A combined plan is still being added. Press Ok again when it appears."), 1);
        return;
    }
    QString error;
    if (addComBinePrePlan(strVideoPrePlanName, strAddtionPrePlanName, error)) {
        // Hidden only once the request is queued; after a failure the chooser stays open with its
        // selection.
        m_pCombineSelector->hide();
        return;
    }
    Foundation::Log(Foundation::LogLevel::Warning, "addComBinePrePlan failed : %s \n", error.toLocal8Bit().constData());
    NotifyManager::addNotify(tr("addComBinePrePlan failed!"), 1);
}

// Reads both flags from the cached additional plan (type 2). On failure led and background are
// left untouched and errorText gives the reason.
bool CPrePlanDlg::getLEDAndBGFlagFromAddtionPrePlan(const QString& addtionName, bool& led, bool& background,
                                                    QString& errorText)
{
    if (addtionName.isEmpty()) {
        errorText = tr("Addtion preplan name is empty");
        return false;
    }
    PrePlanInfo_t addtion;
    if (!m_pCache || !m_pCache->findPrePlan(2, addtionName, addtion)) {
        errorText = tr("get addtion preplan info failed");
        return false;
    }
    led = addtion.hasCaptions;
    background = addtion.hasBackground;
    return true;
}

void CPrePlanDlg::sltDealWithAddCombinePrePlan(IPrePlan::AddCombinePrePlanEvent event)
{
    // Answers for another wall or plan type must not end this page's wait.
    if (event.deviceId != m_lDeviceID || event.tvWallId != m_nTVWallID || event.planType != m_nPlanType)
        return;
    // The add waited for, or one given up on answering late: each by its number.
    const bool waited = endWait(m_combineWait, event.requestId);
    // Taking the number out lets a late answer count once. If request 7 was given up, endWait is
    // false but remove(7) is true and the plan is shown; a second answer numbered 7 stops here.
    if (!waited && !m_combinesGivenUp.remove(event.requestId))
        return;
    if (!event.success) {
        // The chooser closed when the request went out: say that it failed
        // (a late failure was told when the page gave it up).
        if (waited)
            FailureNotice::Show(tr("addComBinePrePlan failed!"), event.errorCode);
        return;
    }
    PrePlanInfo_t plan;
    // The combined plan starts as a copy of its video plan; name, control id, type, part names and
    // flags are then overwritten with its own.
    if (!m_pCache || !m_pCache->findPrePlan(1, QString::fromLocal8Bit(event.videoPlanName.c_str()), plan))
        return;
    plan.planName = event.planName;
    plan.ctrlId = event.ctrlId;
    plan.planType = event.planType;
    plan.videoPlanName = event.videoPlanName;
    plan.additionalPlanName = event.additionalPlanName;
    bool led = false;
    bool background = false;
    QString error;
    if (!getLEDAndBGFlagFromAddtionPrePlan(QString::fromLocal8Bit(event.additionalPlanName.c_str()), led, background,
                                           error)) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERROR][%s][%d] getLEDAndBGFlagFromAddtionPrePlan failed.",
                        __FILE__, __LINE__);
        // A missing additional plan does not stop the add: the tile is shown with both flags off.
        led = false;
        background = false;
    }
    plan.hasCaptions = led;
    plan.hasBackground = background;
    // One tile a name: the device keeps one plan of a name.
    if (findThumbNail(QString::fromLocal8Bit(plan.planName.c_str())))
        return;
    // The tile comes first, so a plan the page could not show does not enter the cache.
    if (addPrePlanThumbNail(plan, error))
        m_pCache->addPrePlan(m_nPlanType, plan);
    else
        Foundation::Log(Foundation::LogLevel::Info, "addPrePlanThumbNail failed");
}

// Only types 1 and 2 name a part; any other type gives an empty name.
QString CPrePlanDlg::partNameOf(const CPrePlanThumbNailDlg* tile, int partType) const
{
    if (partType == 1)
        return tile->getVideoPrePlanName();
    if (partType == 2)
        return tile->getAddtionPrePlanName();
    return QString();
}

// Removes the combined plans built on a deleted part. Deleting video plan "A" (type 1) takes the
// tiles whose video part is "A"; one that has "A" only as its additional part stays.
void CPrePlanDlg::sltDelCombinePrePlan(int nPrePlanType, QString strPrePlanName)
{
    if (m_nPlanType != 3)
        return;
    // A copy of the list, because removeThumbNail takes tiles out of m_listThumbNails during the
    // loop.
    const QList<CPrePlanThumbNailDlg*> tiles = m_listThumbNails;
    for (CPrePlanThumbNailDlg* tile : tiles) {
        if (partNameOf(tile, nPrePlanType) != strPrePlanName)
            continue;
        // Name and control id are taken before the tile is removed; the cache and the tour editor
        // need them afterwards.
        const QString name = tile->getPrePlanName();
        const QString ctrId = tile->getPrePlanCtrID();
        removeThumbNail(tile);
        if (m_pCache && m_pCache->removePrePlan(3, name)) {
            emit sgDelTourPreplan(3, name, ctrId);
        } else {
            Foundation::Log(Foundation::LogLevel::Warning, "clear combinePrePlan cache failed\n");
            NotifyManager::addNotify(tr("clear combinePrePlan cache failed!"), 1);
        }
    }
}

// Refreshes the combined plans after a part was overwritten under the same name. The new content
// is read back from the cache, so the cache must be updated before this slot runs.
void CPrePlanDlg::sltUpdateCombinePrePlan(int nPrePlanType, QString strPrePlanName, QString /*strPrePlanCtrID*/)
{
    if (m_nPlanType != 3)
        return;
    for (CPrePlanThumbNailDlg* tile : m_listThumbNails) {
        if (partNameOf(tile, nPrePlanType) != strPrePlanName)
            continue;
        PrePlanInfo_t part;
        if (!m_pCache || !m_pCache->findPrePlan(nPrePlanType, strPrePlanName, part)) {
            NotifyManager::addNotify(tr("getThumbNailInfo failed!"), 1);
            continue;
        }
        tile->updatePrePlanInfo(part);
        // The cached combined plan, found by the tile's own name and control id, takes the same
        // part as the tile, so the two stay in step.
        m_pCache->replacePrePlanContent(tile->getPrePlanName(), tile->getPrePlanCtrID(), 3, part);
    }
}
