// The module object: relays from another thread, page requests.
#include "PageFixture.h"

#include "module/QPanoview.h"

#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <thread>

namespace {

// Publishes events on the bus and checks what the module object makes of them: Qt signals for
// device and wall events, one page for a page request. The relay tests publish from a short-lived
// worker thread and read signal spies after it has ended; a table of rows repeats that for each
// listed event type with its own key. The page tests publish page requests from the test's own
// thread, and one destroys the page while a worker keeps publishing. The last test loads the
// registered creators with one of them throwing.
class ModuleObjectTest : public PageFixture {};

template <typename E>
void PublishFromPool(nsPlatSvrMgr::CSvrBus* bus, const E& event)
{
    // The worker gets its own copy of the event, so E has to be copyable; the bus is only
    // borrowed.
    std::thread worker([bus, event] { bus->GetEventBus()->Publish(event); });
    // Joining here keeps successive publishes in order and lets the caller read its spies without
    // a lock, since a QSignalSpy records on the emitting thread. No event loop runs before the
    // checks, so the signal has to be out by the time the worker ends.
    worker.join();
}

} // namespace

TEST_F(ModuleObjectTest, DeviceEventsAreRelayedInOrderWithWidenedIds)
{
    Panoview::QPanoview* module = Panoview::g_pPanoview;
    QSignalSpy updated(module, &Panoview::QPanoview::sgDeviceUpdated);
    QSignalSpy updatedId(module, &Panoview::QPanoview::sgDeviceUpdatedEvent);
    QSignalSpy logout(module, &Panoview::QPanoview::sgDeviceLogoutEvent);
    QSignalSpy deleted(module, &Panoview::QPanoview::sgDeviceDeletedEvent);
    QSignalSpy channels(module, &Panoview::QPanoview::sgChannelsUpdated);
    QSignalSpy status(module, &Panoview::QPanoview::sgGetTvWallUpdateStatus);
    QSignalSpy lists(module, &Panoview::QPanoview::sgListRemoteFile);

    DeviceMgr::DeviceUpdatedEvent update;
    update.deviceId = 77;
    PublishFromPool(m_bus, update);
    DeviceMgr::DeviceLogoutEvent out;
    out.deviceId = 78;
    // The unique ids arrive as int64_t. -5 here and -1 below must keep their sign, and 0x7fffffff,
    // the largest 32-bit value, must stay positive.
    out.uniqueId = -5;
    PublishFromPool(m_bus, out);
    DeviceMgr::DeviceDeletedEvent del;
    del.deviceId = 79;
    del.uniqueId = 0x7fffffff;
    PublishFromPool(m_bus, del);
    DeviceMgr::IDevice::ChannelsUpdatedEvent chan;
    chan.deviceId = 80;
    chan.uniqueId = -1;
    PublishFromPool(m_bus, chan);
    Panolink::ITVWall::GetTvWallUpdateStatus wallStatus;
    wallStatus.deviceId = 81;
    wallStatus.tvWallId = 3;
    wallStatus.update = true;
    PublishFromPool(m_bus, wallStatus);
    // A different type from the wall status above, though both end in sgGetTvWallUpdateStatus,
    // which therefore counts 2. Its update flag is not set here, and the check below expects it to
    // arrive as false.
    Panolink::IPrePlan::GetTvWallUpdateStatus planStatus;
    planStatus.deviceId = 82;
    planStatus.tvWallId = 4;
    PublishFromPool(m_bus, planStatus);
    Panolink::ITVWall::ListRemoteFileEvent files;
    files.deviceId = 83;
    files.success = true;
    files.files = {"a.jpg"};
    PublishFromPool(m_bus, files);

    // One DeviceUpdatedEvent fires two signals: this one, and sgDeviceUpdatedEvent, which carries
    // the id.
    ASSERT_EQ(updated.count(), 1);
    ASSERT_EQ(updatedId.count(), 1);
    EXPECT_EQ(updatedId.first().at(0).value<long>(), 77);
    ASSERT_EQ(logout.count(), 1);
    EXPECT_EQ(logout.first().at(1).value<int64_t>(), -5);
    EXPECT_EQ(deleted.first().at(1).value<int64_t>(), 0x7fffffff);
    EXPECT_EQ(channels.first().at(1).value<int64_t>(), -1);
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status[0].at(0).value<long>(), 81);
    EXPECT_EQ(status[0].at(1).toInt(), 3);
    EXPECT_TRUE(status[0].at(2).toBool());
    EXPECT_EQ(status[1].at(0).value<long>(), 82);
    EXPECT_FALSE(status[1].at(2).toBool());
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.first().at(0).value<Panolink::ITVWall::ListRemoteFileEvent>().files,
              std::vector<std::string>({"a.jpg"}));
}

namespace {

// One relayed event type: published with a key (its device id, or the window
// id of a first frame), the module object's signal must carry that key.
struct RelayRow {
    const char* name;
    // Makes a fresh spy on the row's signal; the caller owns it and must create it before
    // publishing.
    std::function<std::unique_ptr<QSignalSpy>(Panoview::QPanoview*)> spy;
    std::function<void(nsPlatSvrMgr::CSvrBus*, long)> publish;
    // Reads the key back out of the recorded arguments, so that rows with different signal
    // signatures can share one loop.
    std::function<long(const QList<QVariant>&)> key;
};

// The signal carries the event itself.
template <typename E, typename F, typename Signal>
RelayRow EventRow(const char* name, Signal signal, F E::*field)
{
    // The lambdas capture the signal and the member pointer by value, because the row outlives
    // this call.
    return {name, [signal](Panoview::QPanoview* m) { return std::make_unique<QSignalSpy>(m, signal); },
            [field](nsPlatSvrMgr::CSvrBus* bus, long key) {
                E event;
                // The same member pointer writes the key here and reads it back below. The cast
                // fits the long to the field's own type, so a key has to be small enough for the
                // narrowest field in the table.
                event.*field = static_cast<F>(key);
                PublishFromPool(bus, event);
            },
            [field](const QList<QVariant>& args) { return static_cast<long>(args.at(0).value<E>().*field); }};
}

// The signal carries the event made once, behind a shared pointer.
template <typename E, typename F, typename Signal>
RelayRow SharedEventRow(const char* name, Signal signal, F E::*field)
{
    RelayRow row = EventRow(name, signal, field);
    // Only the reader differs from EventRow. Asking this argument for a plain E would yield a
    // default-made event, because QVariant::value falls back to that when the types do not match.
    row.key = [field](const QList<QVariant>& args) {
        // The unwrapped temporary lives to the end of this expression, long enough to copy the
        // field out.
        return static_cast<long>(args.at(0).value<Foundation::HandOff<E>>().get()->*field);
    };
    return row;
}

// The signal carries the device id first.
template <typename E, typename Signal>
RelayRow IdRow(const char* name, Signal signal)
{
    return {name, [signal](Panoview::QPanoview* m) { return std::make_unique<QSignalSpy>(m, signal); },
            [](nsPlatSvrMgr::CSvrBus* bus, long key) {
                E event;
                // Works for event types with a deviceId member; signal arguments after the first
                // are not looked at.
                event.deviceId = key;
                PublishFromPool(bus, event);
            },
            [](const QList<QVariant>& args) { return args.at(0).value<long>(); }};
}

std::vector<RelayRow> RelayRows()
{
    using Panoview::QPanoview;
    using Panolink::IPrePlan;
    using Panolink::ITVWall;
    // Two rows share sgGetTvWallUpdateStatus, one for each event type that feeds it. FirstFrame is
    // keyed by its window id.
    return {
        IdRow<DeviceMgr::DeviceUpdatedEvent>("DeviceUpdated", &QPanoview::sgDeviceUpdatedEvent),
        IdRow<DeviceMgr::DeviceDeletedEvent>("DeviceDeleted", &QPanoview::sgDeviceDeletedEvent),
        IdRow<DeviceMgr::DeviceLogoutEvent>("DeviceLogout", &QPanoview::sgDeviceLogoutEvent),
        IdRow<DeviceMgr::DeviceRealplayEvent>("DeviceRealplay", &QPanoview::sgDeviceRealplayEvent),
        IdRow<DeviceMgr::IDevice::ChannelsUpdatedEvent>("ChannelsUpdated", &QPanoview::sgChannelsUpdated),
        EventRow("GetDecodePolicy", &QPanoview::sgGetDecodePolicy, &ITVWall::GetDecodePolicyEvent::deviceId),
        EventRow("SetDecodePolicy", &QPanoview::sgSetDecodePolicy, &ITVWall::SetDecodePolicyEvent::deviceId),
        EventRow("GetSignalAdjust", &QPanoview::sgGetSignalAdjust, &ITVWall::GetSignalAdjustEvent::deviceId),
        EventRow("ListRemoteFile", &QPanoview::sgListRemoteFile, &ITVWall::ListRemoteFileEvent::deviceId),
        EventRow("RemoveRemoteFile", &QPanoview::sgRemoveRemoteFiles, &ITVWall::RemoveRemoteFileEvent::deviceId),
        EventRow("UploadRemoteFile", &QPanoview::sgUploadRemoteFile, &ITVWall::UploadRemoteFileEvent::deviceId),
        EventRow("GetTvWallBG", &QPanoview::sgGetTvWallBG, &ITVWall::GetTvWallBGEvent::deviceId),
        EventRow("SetTvWallBG", &QPanoview::sgSetTvWallBG, &ITVWall::SetTvWallBGEvent::deviceId),
        IdRow<ITVWall::GetTvWallUpdateStatus>("TvWallUpdateStatus", &QPanoview::sgGetTvWallUpdateStatus),
        EventRow("FirstFrame", &QPanoview::sgFirstFrameEvent, &Panolink::IRealPlay::FirstFrameEvent::windowId),
        SharedEventRow("GetOrgsAsync", &QPanoview::sgGetOrgsAsyncEvent, &DeviceMgr::GetOrgsAsyncEvent::deviceId),
        EventRow("GetPrePlanDetails", &QPanoview::sgnGetPrePlanDetailsEvent,
                 &IPrePlan::GetPrePlanDetailsEvent::deviceId),
        EventRow("GetPrePlanTour", &QPanoview::sgnGetPrePlanTourEvent, &IPrePlan::GetPrePlanTourEvent::deviceId),
        EventRow("GetPrePlanTourStatus", &QPanoview::sgnGetPrePlanTourStatusEvent,
                 &IPrePlan::GetPrePlanTourStatusEvent::deviceId),
        EventRow("SavePrePlan", &QPanoview::sgnSavePrePlanEvent, &IPrePlan::SavePrePlanEvent::deviceId),
        EventRow("AddCombinePrePlan", &QPanoview::sgnAddCombinePrePlanEvent,
                 &IPrePlan::AddCombinePrePlanEvent::deviceId),
        EventRow("DeletePrePlan", &QPanoview::sgnDeletePrePlanEvent, &IPrePlan::DeletePrePlanEvent::deviceId),
        EventRow("DeleteAllPrePlan", &QPanoview::sgnDeleteAllPrePlanEvent,
                 &IPrePlan::DeleteAllPrePlanEvent::deviceId),
        EventRow("ModifyPrePlanName", &QPanoview::sgnModifyPrePlanNameEvent,
                 &IPrePlan::ModifyPrePlanNameEvent::deviceId),
        EventRow("ModefyPrePlanCtrID", &QPanoview::sgnModefyPrePlanCtrIDEvent,
                 &IPrePlan::ModefyPrePlanCtrIDEvent::deviceId),
        EventRow("ReplacePrePlan", &QPanoview::sgnReplacePrePlanEvent, &IPrePlan::ReplacePrePlanEvent::deviceId),
        EventRow("LoadPrePlans", &QPanoview::sgnLoadPrePlansEvent, &IPrePlan::LoadPrePlansEvent::deviceId),
        EventRow("StartPrePlanTour", &QPanoview::sgnStartPrePlanTourEvent,
                 &IPrePlan::StartPrePlanTourEvent::deviceId),
        EventRow("StopPrePlanTour", &QPanoview::sgnStopPrePlanTourEvent, &IPrePlan::StopPrePlanTourEvent::deviceId),
        IdRow<IPrePlan::GetTvWallUpdateStatus>("PrePlanUpdateStatus", &QPanoview::sgGetTvWallUpdateStatus),
    };
}

} // namespace

// Every relayed type but the page request (its own tests follow), published
// from a pool thread: its signal fires once, with the event's key.
TEST_F(ModuleObjectTest, EveryRelayedTypeReachesItsSignal)
{
    Panoview::QPanoview* module = Panoview::g_pPanoview;
    const std::vector<RelayRow> rows = RelayRows();
    // Notices a row lost from the table; adding a relayed type means raising this number too.
    EXPECT_EQ(rows.size(), 30u);
    long key = 5000;
    for (const RelayRow& row : rows) {
        // Keys run from 5001 to 5030, a new one per row, so a value left over from an earlier row
        // cannot pass.
        ++key;
        // The spy lasts for one round only, so the two rows that share a signal each count from
        // zero.
        const std::unique_ptr<QSignalSpy> spy = row.spy(module);
        row.publish(m_bus, key);
        // Has to stop the test on failure, because first() on an empty spy is not allowed.
        ASSERT_EQ(spy->count(), 1) << row.name;
        EXPECT_EQ(row.key(spy->first()), key) << row.name;
    }
}

TEST_F(ModuleObjectTest, OnePageForTheFirstTvWallRequestOnly)
{
    QWidget other;
    auto* foreignLayout = new QGridLayout(&other);
    Panoview::SubModuleEvent foreign;
    foreign.strModuleName = "DevManager";
    foreign.pLayout = foreignLayout;
    // Published from the test's own thread, because an accepted request builds widgets and Qt
    // allows that only on the GUI thread. This request must come before OpenPage: only then does a
    // null Page() show that the foreign name was ignored.
    m_bus->GetEventBus()->Publish(foreign);
    EXPECT_EQ(foreignLayout->count(), 0);
    EXPECT_EQ(Panoview::g_pPanoview->Page(), nullptr);

    OpenPage();
    QWidget second;
    auto* secondLayout = new QGridLayout(&second);
    Panoview::SubModuleEvent again;
    again.strModuleName = "TvWallWidget";
    again.pLayout = secondLayout;
    // The right name this time, but the page exists already: the second layout stays empty and the
    // first page stays the current one.
    m_bus->GetEventBus()->Publish(again);
    EXPECT_EQ(secondLayout->count(), 0);
    EXPECT_EQ(Panoview::g_pPanoview->Page(), m_page.data());
}

TEST_F(ModuleObjectTest, EventsWhileThePageGoesReachNoFreedPage)
{
    OpenPage();
    // Atomic because this thread sets it while the publisher reads it.
    std::atomic<bool> stop{false};
    std::thread publisher([this, &stop] {
        Panolink::ITVWall::GetTVWallInfoEvent info;
        info.deviceId = 12345;
        info.success = true;
        for (int i = 0; i < 20000 && !stop; ++i)
            m_bus->GetEventBus()->Publish(info);
    });
    // Runs the event loop for a moment so that publishing can be under way before the page goes.
    QTest::qWait(5);
    m_host.reset();
    // Deliberately not an ASSERT: returning early would destroy a thread that is still joinable,
    // which ends the whole program.
    EXPECT_FALSE(m_page);
    // Delivers what is queued while the publisher may still be running. The second call, after the
    // join, delivers the rest; the test passes by getting through both without touching the freed
    // page.
    QCoreApplication::processEvents();
    stop = true;
    publisher.join();
    QCoreApplication::processEvents();
}

// The module's exports, as the program calls them, with one creator that
// throws while a test asks it to.
#include <foundation/ModuleExport.h>

#include <stdexcept>

namespace {

// Off by default, since the creator stays registered for the whole program and must not disturb
// other loads.
std::atomic<bool> g_bThrowingCreator{false};

void ThrowingCreator(SvrBusContext*, const char*)
{
    if (g_bThrowingCreator)
        throw std::runtime_error("creator failed");
}
VELMORA_REGISTER_IMPL_OBJECT(ThrowingCreator);

} // namespace

// Placed outside the unnamed namespace, whose names have internal linkage and could not serve as
// exports.
VELMORA_MODULE_ENTRY_POINTS("PanoviewTest")

TEST_F(ModuleObjectTest, AThrowingCreatorMakesTheLoadAnswerFalse)
{
    g_bThrowingCreator = true;
    // The exception must not leave the call but turn into false. An EXPECT lets the test go on and
    // clear the flag even when the answer is wrong.
    EXPECT_FALSE(LoadImplObjects(m_bus->GetContext(), 0));
    g_bThrowingCreator = false;
    // The same call on the same context succeeds once the creator behaves, so a failed load does
    // not block a later one.
    EXPECT_TRUE(LoadImplObjects(m_bus->GetContext(), 0));
}
