#pragma once

// The plan-tour notifier of one wall's plan panel: registers for the wall's
// tour notifications with the pre-plan module, starts and stops the tour, and
// turns what it learns into sgSendTourInfo2 (status 1 running, 2 running and
// showing the named plan, 0 stopped, -1 stopping failed).
//
// Threads: the object lives on the GUI thread, where every operation is
// called. The device SDK calls tourStateCallBack on its own notification
// thread; that reads the registered ids (atomics), posts the stop request and
// emits the signal, which reaches the panel queued. A registration is released
// before the next one and in the destructor, whose release returns only once a
// running notice has ended: no notice reaches a destroyed notifier.

#include "module/PanoviewMetaTypes.h"

#include <services/tvwall/IPrePlan.h>

#include <QObject>
#include <QString>

#include <atomic>

class CPrePlanTourNotice : public QObject {
    Q_OBJECT
public:
    CPrePlanTourNotice();
    ~CPrePlanTourNotice() override;

    // Registers, then asks the module to start; false (nothing sent) when
    // the registration was refused.
    bool startPrePlanTour(long devId, int tvWallId, Panolink::PrePlanTour_t* tour);
    // 0 when registered, -1 when refused (the previous registration is gone either way).
    int attachPrePlanTour(long devId, int tvWallId);
    bool stopPrePlanTour();
    bool detachPrePlanTour();
    void sendTourInfo(int status, long devId, int tvWallId, QString planName);

    long deviceId() const { return m_lDeviceID.load(); }
    int tvWallId() const { return m_nTVWallID.load(); }
    int handle() const { return m_nHandle.load(); }

    // The device SDK's notification callback; user is the notifier.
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
};
