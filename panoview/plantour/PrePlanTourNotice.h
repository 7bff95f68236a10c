#pragma once

// The plan-tour notifier of one wall's plan panel: registers for the wall's
// tour notifications with the pre-plan module, starts and stops the tour, and
// turns what it learns into sgSendTourInfo2 (status 1 running, 2 running and
// showing the named plan, 0 stopped, -1 stopping failed).
//
// Threads: the object lives on the GUI thread, where every operation is
// called. The device SDK calls tourStateCallBack on its own notification
// thread; that reads the registered ids (atomics), posts the stop request and
// emits the signal, which reaches the panel queued. The callback's user value
// is a TourRegistration, not the notifier: a registration is released before
// the next one and in the destructor, and one whose release the device
// refuses stays with TourRegistrationKeeper, cut off from the notifier (after
// any notice being delivered has ended): no notice reaches a destroyed
// notifier.

#include "module/PanoviewMetaTypes.h"

#include <services/tvwall/IPrePlan.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class TourRegistration;

class CPrePlanTourNotice : public QObject {
    Q_OBJECT
public:
    CPrePlanTourNotice();
    ~CPrePlanTourNotice() override;

    // Registers, then asks the module to start; false (nothing sent) when
    // the registration was refused.
    bool startPrePlanTour(long devId, int tvWallId, Panolink::PrePlanTour_t* tour);
    // 0 when registered, -1 when refused (the previous registration is let go either way).
    int attachPrePlanTour(long devId, int tvWallId);
    bool stopPrePlanTour();
    // Lets the registration go: false when the device refused its release
    // (it then stays with TourRegistrationKeeper, reaching this notifier no more).
    bool detachPrePlanTour();
    void sendTourInfo(int status, long devId, int tvWallId, QString planName);

    long deviceId() const { return m_lDeviceID.load(); }
    int tvWallId() const { return m_nTVWallID.load(); }
    int handle() const { return m_nHandle.load(); }
    // The user value of the current registration's callback (null when none).
    void* callbackUser() const;

    // The device SDK's notification callback; user is a TourRegistration.
    static void tourStateCallBack(long loginHandle, long attachHandle, const Panolink::PrePlanTourState_t* state,
                                  int stateSize, void* user);

signals:
    void sgSendTourInfo2(int TourStatus, long nDevID, int nTVWallID, QString strPrePlanName);

private slots:
    void sltDealWithStartPrePlanTour(Panolink::IPrePlan::StartPrePlanTourEvent event);
    void sltDealWithStopPrePlanTour(Panolink::IPrePlan::StopPrePlanTourEvent event);

private:
    void onTourState(long loginHandle, const Panolink::PrePlanTourState_t* state, int stateSize);

    // Read once at construction: the notification thread never reads the
    // module-wide pointer, which the page clears when it goes.
    Panolink::IPrePlan* const m_pPrePlan;
    std::atomic<long> m_lDeviceID{0};
    std::atomic<int> m_nTVWallID{0};
    std::atomic<int> m_nHandle{0};
    std::unique_ptr<TourRegistration> m_registration; // the current one, if any
};
