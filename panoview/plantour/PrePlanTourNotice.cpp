/*
 * Starts and stops a wall's tour through the plan module and turns what comes back into
 * sgSendTourInfo2. Answers arrive two ways: start and stop results as signals of the panoview
 * module, and tour progress through a static callback. The callback's user pointer is a
 * TourRegistration rather than the notifier, so a registration that cannot be released may outlive
 * it in the keeper. Every attach first detaches the previous registration.
 */
#include "PrePlanTourNotice.h"

#include "TourRegistration.h"

#include "PrePlan/PrePlanModules.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"

#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

using Panolink::IPrePlan;
using Panolink::PrePlanTourState_t;

CPrePlanTourNotice::CPrePlanTourNotice() : m_pPrePlan(PrePlanModule())
{
    // The event types must be known to Qt before the connections below can carry them in queued
    // signals. Without a panoview module nothing is connected, and no start or stop results
    // arrive.
    Panoview::RegisterPanoviewMetaTypes();
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgnStartPrePlanTourEvent, this,
                &CPrePlanTourNotice::sltDealWithStartPrePlanTour);
        connect(pModule, &Panoview::QPanoview::sgnStopPrePlanTourEvent, this,
                &CPrePlanTourNotice::sltDealWithStopPrePlanTour);
    }
}

CPrePlanTourNotice::~CPrePlanTourNotice()
{
    detachPrePlanTour();
}

bool CPrePlanTourNotice::startPrePlanTour(long devId, int tvWallId, Panolink::PrePlanTour_t* tour)
{
    // Attaching comes before the start, so that the first notice already finds a receiver. True
    // does not mean that the tour runs: a refusal arrives later in sltDealWithStartPrePlanTour.
    if (attachPrePlanTour(devId, tvWallId) != 0) {
        Foundation::Log(Foundation::LogLevel::Warning, "attachPrePlanTour failed\n");
        return false;
    }
    if (m_pPrePlan)
        m_pPrePlan->startPrePlanTour(devId, tvWallId, tour);
    return true;
}

int CPrePlanTourNotice::attachPrePlanTour(long devId, int tvWallId)
{
    // One registration at a time, or every notice would come once per start.
    detachPrePlanTour();
    // If attaching fails, this local owner frees the registration, and the stored device and wall
    // keep their earlier values.
    auto registration = std::make_unique<TourRegistration>(this, devId);
    long long handle = 0;
    if (!m_pPrePlan || m_pPrePlan->attachPrePlanTour(devId, tvWallId, &CPrePlanTourNotice::tourStateCallBack,
                                                     registration.get(), &handle) != 0) {
        Foundation::Log(Foundation::LogLevel::Warning, "attachePrePlanTourCb failed\n");
        return -1;
    }
    // Only the low 32 bits are kept: 0x100000005 becomes 5.
    const int low = static_cast<int>(static_cast<unsigned long long>(handle) & 0xffffffffu);
    registration->setHandle(low);
    m_registration = std::move(registration);
    m_lDeviceID = devId;
    m_nTVWallID = tvWallId;
    m_nHandle = low;
    return 0;
}

bool CPrePlanTourNotice::stopPrePlanTour()
{
    if (!m_pPrePlan || m_pPrePlan->stopPrePlanTour(m_lDeviceID.load(), m_nTVWallID.load()) != 0) {
        Foundation::Log(Foundation::LogLevel::Info, "stopPrePlanTour failed");
        return false;
    }
    return true;
}

bool CPrePlanTourNotice::detachPrePlanTour()
{
    TourRegistrationKeeper& keeper = TourRegistrationKeeper::Instance();
    // Registrations refused before, of this notifier or another, go now if they can.
    keeper.RetryReleases(m_pPrePlan);
    m_nHandle = 0;
    // The member is empty from here on, whatever the release returns, so a second call finds
    // nothing and reports success.
    std::unique_ptr<TourRegistration> registration = std::move(m_registration);
    // Platforms subscribe nothing and give no handle: nothing to release.
    if (!registration || registration->handle() == 0)
        return true;
    if (!m_pPrePlan || m_pPrePlan->detachPrePlanTour(registration->handle()) != 0) {
        Foundation::Log(Foundation::LogLevel::Info, "detachPrePlanTour failed");
        // The device still notifies: a live object takes the notices.
        keeper.Keep(std::move(registration));
        return false;
    }
    // The module's release returns once a running notice has ended.
    return true;
}

void* CPrePlanTourNotice::callbackUser() const
{
    return m_registration.get();
}

// Status 1 is sent when a tour is started, 2 for a progress notice, 0 when the tour has ended or
// its start was refused, and -1 when stopping it failed.
void CPrePlanTourNotice::sendTourInfo(int status, long devId, int tvWallId, QString planName)
{
    emit sgSendTourInfo2(status, devId, tvWallId, planName);
}

void CPrePlanTourNotice::tourStateCallBack(long loginHandle, long /*attachHandle*/, const PrePlanTourState_t* state,
                                           int stateSize, void* user)
{
    // The user pointer is the registration given when attaching, and the notifier is reached only
    // through Deliver.
    if (auto* registration = static_cast<TourRegistration*>(user))
        registration->Deliver(
            [&](CPrePlanTourNotice* notice) { notice->onTourState(loginHandle, state, stateSize); });
}

void CPrePlanTourNotice::onTourState(long loginHandle, const PrePlanTourState_t* state, int stateSize)
{
    // Only what the given size covers is read; the name stops at its 128 bytes.
    constexpr int kStateEnd = static_cast<int>(offsetof(PrePlanTourState_t, state) + sizeof state->state);
    constexpr int kNameAt = static_cast<int>(offsetof(PrePlanTourState_t, planName));
    if (!state || stateSize < kStateEnd)
        return;
    // The state is copied out by its offset, only after the size test has shown that it is there.
    std::int32_t tourState = 0;
    std::memcpy(&tourState, reinterpret_cast<const char*>(state) + offsetof(PrePlanTourState_t, state),
                sizeof tourState);
    QString planName;
    if (stateSize > kNameAt) {
        // With 20 bytes of the name covered, at most 20 are searched for the end; with 200
        // covered, the field's own size is the limit. A name without a terminator uses all the
        // room, and a shorter notice leaves it empty.
        const int room = std::min<int>(stateSize - kNameAt, static_cast<int>(sizeof state->planName));
        const char* name = state->planName;
        const void* end = std::memchr(name, '\0', static_cast<std::size_t>(room));
        const int length = end ? static_cast<int>(static_cast<const char*>(end) - name) : room;
        planName = QString::fromLocal8Bit(name, length);
    }
    const int tvWallId = m_nTVWallID.load();
    // Other states are ignored. State 2 is answered with a stop request, whose result decides
    // between status 0 and -1.
    if (tourState == 1) {
        sendTourInfo(2, loginHandle, tvWallId, planName);
    } else if (tourState == 2) {
        const bool stopped = stopPrePlanTour();
        sendTourInfo(stopped ? 0 : -1, loginHandle, tvWallId, planName);
    }
}

void CPrePlanTourNotice::sltDealWithStartPrePlanTour(IPrePlan::StartPrePlanTourEvent event)
{
    // The module's signal is not tied to one wall, so the event's device and wall are compared
    // with the ones attached last.
    Foundation::Console(event.success ? "StartPrePlanTour succeed!\n" : "StartPrePlanTour failed!\n");
    // A start the device refused (a tour it cannot store, a switch that
    // failed) sends no notice: take the bar down for this wall.
    if (event.success || m_lDeviceID.load() != event.deviceId || m_nTVWallID.load() != event.tvWallId)
        return;
    sendTourInfo(0, event.deviceId, event.tvWallId, QString());
    NotifyManager::addNotify(tr("Start PrePlantour failed"), 1);
}

void CPrePlanTourNotice::sltDealWithStopPrePlanTour(IPrePlan::StopPrePlanTourEvent event)
{
    // The result is only logged; the status after a stop is sent from onTourState.
    Foundation::Console(event.success ? "StopPrePlanTour succeed!\n" : "StopPrePlanTour failed!\n");
}
