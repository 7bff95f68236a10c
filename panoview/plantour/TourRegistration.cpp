/*
 * Works down a list of tour registrations that could not be released: Keep adds them, and they
 * leave when a retried release returns 0 or their device logs out or is deleted.
 */
#include "TourRegistration.h"

#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"

#include <services/tvwall/IPrePlan.h>

#include <algorithm>

TourRegistrationKeeper& TourRegistrationKeeper::Instance()
{
    // Never destroyed: a registration it keeps may still be called by the
    // device SDK until the process ends.
    static auto* keeper = new TourRegistrationKeeper();
    return *keeper;
}

void TourRegistrationKeeper::Keep(std::unique_ptr<TourRegistration> registration)
{
    if (!registration)
        return;
    // Orphan takes the mutex Deliver holds, so once it returns no notice is running in the
    // notifier.
    registration->Orphan();
    m_kept.push_back(std::move(registration));
    FollowDeviceEnds();
}

void TourRegistrationKeeper::RetryReleases(Panolink::IPrePlan* prePlan)
{
    if (!prePlan)
        return;
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                [prePlan](const std::unique_ptr<TourRegistration>& registration) {
                                    // Erasing destroys the object the callback points to, so only
                                    // a release that returned 0 may drop it.
                                    return prePlan->detachPrePlanTour(registration->handle()) == 0;
                                }),
                 m_kept.end());
}

void TourRegistrationKeeper::sltDeviceGone(long deviceId)
{
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                [deviceId](const std::unique_ptr<TourRegistration>& registration) {
                                    return registration->deviceId() == deviceId;
                                }),
                 m_kept.end());
}

void TourRegistrationKeeper::FollowDeviceEnds()
{
    Panoview::QPanoview* pModule = Panoview::g_pPanoview;
    // Without a module the next Keep tries again. The QPointer turns null when the module dies, so
    // a successor is connected, while the same module is never connected twice.
    if (!pModule || m_pFollowed == pModule)
        return;
    m_pFollowed = pModule;
    // Queued: the device's session has ended by the time the slot runs.
    connect(pModule, &Panoview::QPanoview::sgDeviceLogoutEvent, this, &TourRegistrationKeeper::sltDeviceGone,
            Qt::QueuedConnection);
    connect(pModule, &Panoview::QPanoview::sgDeviceDeletedEvent, this, &TourRegistrationKeeper::sltDeviceGone,
            Qt::QueuedConnection);
}
