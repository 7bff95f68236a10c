#pragma once

// What the pre-plan module's tour callback carries as its user value: one
// registration of a plan-tour notifier for a wall's tour notices.
//
// A registration is the notifier's while the notifier lives. When its
// release is refused (the device keeps notifying), the notifier hands it to
// TourRegistrationKeeper and goes: the registration stays, pointing at
// nobody, so a notice that still comes reaches a live object and ends there.
// The keeper releases it again at the next registration or release of any
// notifier, and drops it when its device logs out (which ends the device's
// subscriptions).
//
// Threads: created, handed over and destroyed on the GUI thread; Deliver runs
// on the device SDK's notification thread. Orphan waits for a notice being
// delivered to end.

#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>
#include <vector>

class CPrePlanTourNotice;
namespace Panolink {
class IPrePlan;
}
namespace Panoview {
class QPanoview;
}

class TourRegistration {
public:
    TourRegistration(CPrePlanTourNotice* notice, long deviceId) : m_deviceId(deviceId), m_pNotice(notice) {}
    TourRegistration(const TourRegistration&) = delete;
    TourRegistration& operator=(const TourRegistration&) = delete;

    long deviceId() const { return m_deviceId; }
    // The low 32 bits of the module's handle; 0 when nothing was subscribed
    // (platform walls).
    int handle() const { return m_handle; }
    void setHandle(int handle) { m_handle = handle; }

    // Runs deliver(notifier) unless the notifier has gone.
    template <typename Notice>
    void Deliver(Notice&& deliver)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pNotice)
            deliver(m_pNotice);
    }
    // The notifier goes: later notices end here.
    void Orphan()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pNotice = nullptr;
    }

private:
    const long m_deviceId;
    int m_handle = 0;
    std::mutex m_mutex; // guards m_pNotice against a notice being delivered
    CPrePlanTourNotice* m_pNotice;
};

// The registrations whose release was refused after their notifier let them
// go. One for the process; GUI thread only.
class TourRegistrationKeeper : public QObject {
    Q_OBJECT
public:
    static TourRegistrationKeeper& Instance();

    // Keeps an orphaned registration until it can be released.
    void Keep(std::unique_ptr<TourRegistration> registration);
    // Releases through prePlan what it can; the refused stay.
    void RetryReleases(Panolink::IPrePlan* prePlan);
    std::size_t kept() const { return m_kept.size(); }

private slots:
    // The device's subscriptions ended with its session.
    void sltDeviceGone(long deviceId);

private:
    TourRegistrationKeeper() = default;
    void FollowDeviceEnds();

    std::vector<std::unique_ptr<TourRegistration>> m_kept;
    QPointer<Panoview::QPanoview> m_pFollowed; // the module object whose device ends reach sltDeviceGone
};
