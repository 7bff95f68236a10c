// The source trees' shared parts on their own: item accessor, search filter,
// the build scheduling on a real worker pool, and the preview strip's order.
#include "preview/PreviewOrder.h"
#include "trees/AbstractTree.h"
#include "trees/FilterProxyModel.h"
#include "trees/SourceItem.h"
#include "trees/TreeBuilds.h"
#include "trees/TreeItems.h"
#include "trees/TreeRoles.h"

#include <foundation/TaskPool.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A tree whose model the test fills.
class FilledTree : public AbstractTree {
public:
    // Builds Sources with two folders: Building A (Entrance camera, and Yard with Yard camera 2)
    // and Hall (HDMI 1). The expected lists of the filter cases depend on these names and this row
    // order. The numbers after a channel's text are its device id, unique id and channel number,
    // so HDMI 1 sits on channel 0, the lowest valid one.
    FilledTree()
    {
        auto* model = new QStandardItemModel();
        QStandardItem* root = SourceTreeItems::AppendFolder(model->invisibleRootItem(), QIcon(), "Sources");
        QStandardItem* building = SourceTreeItems::AppendFolder(root, QIcon(), "Building A");
        SourceTreeItems::AppendChannel(building, QIcon(), "Entrance camera", 7, 70, 4);
        QStandardItem* yard = SourceTreeItems::AppendFolder(building, QIcon(), "Yard");
        SourceTreeItems::AppendChannel(yard, QIcon(), "Yard camera 2", 7, 70, 6);
        QStandardItem* hall = SourceTreeItems::AppendFolder(root, QIcon(), "Hall");
        SourceTreeItems::AppendChannel(hall, QIcon(), "HDMI 1", 7, 70, 0);
        setItemModel(model);
    }
    void reloadModel() override {}
    // The display texts the view shows, depth first.
    QStringList Shown(const QModelIndex& parent = QModelIndex()) const
    {
        QStringList out;
        for (int row = 0; row < model()->rowCount(parent); ++row) {
            const QModelIndex index = model()->index(row, 0, parent);
            out << index.data().toString();
            out << Shown(index);
        }
        return out;
    }
    // Recurses below collapsed rows too, so a row left expanded inside a collapsed parent would
    // still be listed.
    QStringList Expanded(const QModelIndex& parent = QModelIndex()) const
    {
        QStringList out;
        for (int row = 0; row < model()->rowCount(parent); ++row) {
            const QModelIndex index = model()->index(row, 0, parent);
            if (isExpanded(index))
                out << index.data().toString();
            out << Expanded(index);
        }
        return out;
    }
};

} // namespace

TEST(SourceItem, NoItemAndItemsWithoutKindReportNone)
{
    // An accessor with no item behind it must answer with the none kind, -1 or 0 instead of
    // following a null pointer.
    const SourceItem none;
    EXPECT_EQ(none.kind(), SourceKindNone);
    EXPECT_EQ(none.deviceId(), -1);
    EXPECT_EQ(none.channel(), -1);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_TRUE(none.child(0).isNull());

    // The item lives on the stack without a model; it owns the appended child and deletes it at
    // the end of the test.
    QStandardItem plain("plain");
    plain.appendRow(new QStandardItem("child"));
    const SourceItem item(&plain);
    EXPECT_EQ(item.kind(), SourceKindNone);
    EXPECT_EQ(item.deviceId(), -1);
    EXPECT_EQ(item.rowCount(), 1);
    EXPECT_FALSE(item.child(0).isNull());
    // rowCount() is one past the last row. Both this row and -1 must give a null item.
    EXPECT_TRUE(item.child(item.rowCount()).isNull());
    EXPECT_TRUE(item.child(-1).isNull());
}

TEST(SourceItem, FactoriesWriteTheRolesOfTheirKind)
{
    QStandardItemModel model;
    QStandardItem* device =
        SourceTreeItems::AppendPlatformDevice(model.invisibleRootItem(), QIcon(), "North NVR", 0x20000001);
    QStandardItem* channel = SourceTreeItems::AppendChannel(device, QIcon(), "Square 1", 0x20000001, -1, 3);
    // Inserting at row 0 pushes "Square 1" down to row 1, which is why child(0) below reports
    // channel 2 and not 3.
    SourceTreeItems::InsertChannel(device, 0, QIcon(), "Square 0", 0x20000001, -1, 2);
    EXPECT_EQ(SourceItem(device).kind(), SourceKindPlatformDevice);
    EXPECT_EQ(SourceItem(device).deviceId(), 0x20000001);
    EXPECT_EQ(SourceItem(channel).kind(), SourceKindChannel);
    EXPECT_EQ(SourceItem(channel).channel(), 3);
    // The unique id is read through its raw role as a 64-bit value; the -1 passed to the factory
    // must be stored unchanged.
    EXPECT_EQ(channel->data(UniqueIdRole).toLongLong(), -1);
    EXPECT_EQ(SourceItem(device).child(0).channel(), 2);
    QStandardItem* folder = SourceTreeItems::InsertFolder(model.invisibleRootItem(), 0, QIcon(), "First");
    EXPECT_EQ(model.item(0), folder);
    EXPECT_EQ(SourceItem(folder).kind(), SourceKindFolder);
}

struct FilterCase {
    const char* name;
    const char* text;
    QStringList shown;
    QStringList expanded;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case prints its name rather
// than the raw bytes of the struct.
static void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class TreeFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TreeFilter, ShowsMatchesWithTheirWayAndExpandsIt)
{
    FilledTree tree;
    // The results are read straight after this call without running the event loop, so filtering
    // and expanding must both be finished when it returns.
    tree.sltSetFilter(GetParam().text);
    EXPECT_EQ(tree.Shown(), GetParam().shown);
    EXPECT_EQ(tree.Expanded(), GetParam().expanded);
}

// The text is a regular expression: the dot in "HDMI.1" matches the space of "HDMI 1", and "[" is
// an unclosed class that matches no row. In group_match "Building" hits Building A, so Sources is
// expanded as the way to it, while the matching group itself stays collapsed.
INSTANTIATE_TEST_SUITE_P(
    Table, TreeFilter,
    ::testing::Values(
        // An empty text shows all, collapsed but for the top rows.
        FilterCase{"empty", "",
                   {"Sources", "Building A", "Entrance camera", "Yard", "Yard camera 2", "Hall", "HDMI 1"},
                   {"Sources"}},
        // A match deep down keeps its way open and expanded.
        FilterCase{"deep_match", "Yard camera",
                   {"Sources", "Building A", "Yard", "Yard camera 2"},
                   {"Sources", "Building A", "Yard"}},
        // A matching group keeps everything below it.
        FilterCase{"group_match", "Building",
                   {"Sources", "Building A", "Entrance camera", "Yard", "Yard camera 2"},
                   {"Sources"}},
        FilterCase{"case_sensitive", "yard camera", {}, {}},
        FilterCase{"pattern_any", "HDMI.1", {"Sources", "Hall", "HDMI 1"}, {"Sources", "Hall"}},
        FilterCase{"invalid_pattern_hides_all", "[", {}, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(TreeFilter, CurrentItemIsTheModelItemBehindTheFilter)
{
    FilledTree tree;
    tree.sltSetFilter("HDMI");
    // With this filter Hall is row 0 under Sources, though it is row 1 in the unfiltered model.
    // The differing rows show whether the current index is really mapped back to the item model.
    const QModelIndex hall = tree.model()->index(0, 0, tree.model()->index(0, 0));
    tree.setCurrentIndex(tree.model()->index(0, 0, hall));
    EXPECT_EQ(tree.currentSource().channel(), 0);
    EXPECT_EQ(tree.currentSource().deviceId(), 7);
    EXPECT_EQ(tree.currentSourceItem()->text(), "HDMI 1");
}

TEST(TreeIcons, ComeFromTheKitSkinFolder)
{
    FilledTree tree;
    EXPECT_TRUE(tree.iconPath(SourceIconIPC, 0).startsWith("./Skin/"));
    // Guards the joint between skin folder and file part against a doubled slash.
    EXPECT_FALSE(tree.iconPath(SourceIconIPC, 0).contains("//"));
    EXPECT_TRUE(tree.iconPath(SourceIconVideoIn, 1).endsWith("/TvWall/Tree/tree_dvi_disable.png"));
    EXPECT_TRUE(tree.iconPath(3, 0).isEmpty());
}

namespace {

// Builds that the test lets go one at a time, on a real pool.
class BuildGate {
public:
    // Counts the arrival first, then blocks until a release is available and uses it up. One
    // Release() therefore lets exactly one build pass.
    void Enter()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released > 0; });
        --m_released;
    }
    // The release is counted, so it is not lost when it comes before a build waits. All waiters
    // are woken because builds and WaitEntered() share one condition variable.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_released;
        m_changed.notify_all();
    }
    // The count is of all entries so far, not of builds now inside: WaitEntered(2) waits for the
    // second build even after the first has left. Returns false after ten seconds.
    bool WaitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_entered >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    int m_released = 0;
};

struct Delivered {
    std::mutex mutex;
    std::vector<QStandardItemModel*> models;
    // Polls for about ten seconds and returns null if nothing came; otherwise the caller must
    // delete the model. The lock is dropped before qWait(), which runs the event loop: a delivery
    // made from there on this thread would otherwise block on the same mutex.
    QStandardItemModel* Take()
    {
        for (int i = 0; i < 2000; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!models.empty()) {
                    QStandardItemModel* model = models.front();
                    models.erase(models.begin());
                    return model;
                }
            }
            QTest::qWait(5);
        }
        return nullptr;
    }
};

} // namespace

TEST(TreeBuilds, RequestDuringABuildStopsItAndRunsOnceItEnds)
{
    // Four workers leave room for two builds at once, so a zero overlap count comes from the
    // scheduling and not from a lack of threads.
    Foundation::TaskPool pool(4);
    Delivered delivered;
    BuildGate gate;
    std::atomic<int> running{0};
    std::atomic<int> overlap{0};
    TreeBuilds builds(&pool, [&](QStandardItemModel* model) {
        std::lock_guard<std::mutex> lock(delivered.mutex);
        delivered.models.push_back(model);
    });
    auto build = [&](const char* name) {
        // The name is captured by value because the outer lambda's parameter is gone by the time
        // the build runs.
        return [&, name](QStandardItemModel* model) {
            // fetch_add returns the value before the addition, so anything above 0 means another
            // build is still inside.
            if (running.fetch_add(1) > 0)
                ++overlap;
            gate.Enter();
            model->appendRow(new QStandardItem(QString::fromLatin1(name)));
            model->setProperty("stopped", builds.stopRequested());
            --running;
        };
    };
    builds.Request(build("first"));
    // Makes sure the first build has begun, so that the next two requests come during it and not
    // before it.
    ASSERT_TRUE(gate.WaitEntered(1));
    // Two quick requests: the first build is asked to stop, the last wins.
    builds.Request(build("second"));
    builds.Request(build("third"));
    EXPECT_TRUE(builds.stopRequested());
    gate.Release();

    QStandardItemModel* first = delivered.Take();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->item(0)->text(), "first");
    EXPECT_TRUE(first->property("stopped").toBool());
    EXPECT_FALSE(builds.Arrived(first)) << "a model of an older request is dropped";
    delete first;

    // The second entry overall belongs to the build named "third", since "second" was replaced
    // while it waited.
    ASSERT_TRUE(gate.WaitEntered(2));
    gate.Release();
    QStandardItemModel* last = delivered.Take();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->item(0)->text(), "third");
    // The model was filled on a worker but must belong to the main thread on delivery, where it is
    // used and deleted.
    EXPECT_EQ(last->thread(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(builds.Arrived(last));
    delete last;
    EXPECT_EQ(overlap.load(), 0);
    QTest::qWait(20);
    std::lock_guard<std::mutex> lock(delivered.mutex);
    EXPECT_TRUE(delivered.models.empty()) << "the second request never ran";
}

TEST(TreeBuilds, ShutdownDropsAQueuedBuildAndWaitsForTheRunningOne)
{
    // The blocker occupies the only worker, so the build requested below can only wait in the
    // queue.
    Foundation::TaskPool pool(1);
    BuildGate blocker;
    pool.Schedule([&] { blocker.Enter(); });
    ASSERT_TRUE(blocker.WaitEntered(1));
    std::atomic<bool> ran{false};
    {
        TreeBuilds builds(&pool, [](QStandardItemModel*) {});
        builds.Request([&](QStandardItemModel*) { ran = true; });
        EXPECT_TRUE(builds.running()) << "a scheduled build counts as running";
    }
    // Released only after the builds object is gone: had its destructor waited for the queued
    // build, it would hang, because the worker is still blocked.
    blocker.Release();
    // Lets the pool empty first, so a build that was wrongly kept would have set the flag before
    // the check.
    pool.Wait();
    EXPECT_FALSE(ran.load());

    Foundation::TaskPool pool2(2);
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    {
        TreeBuilds builds(&pool2, [](QStandardItemModel*) {});
        builds.Request([&](QStandardItemModel* model) {
            started = true;
            // No further request follows, so only the destructor at the end of the scope can end
            // this loop.
            while (!builds.stopRequested())
                std::this_thread::yield();
            model->appendRow(new QStandardItem("partial"));
            finished = true;
        });
        // Leaving the scope earlier could drop the build while still queued, and finished would
        // stay false.
        while (!started.load())
            std::this_thread::yield();
    } // the model delivered but never taken is deleted here
    // Checked without any wait: the flag can be relied on here only because the destructor
    // returned after the build ended.
    EXPECT_TRUE(finished.load());
}

struct OrderCase {
    const char* name;
    std::vector<PreviewChannel_t> found; // in discovery order
    std::vector<QString> expected;       // device names in strip order
};

static void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Sets the name and the two flags that the ordering cases vary. The name is decoded as UTF-8 for
// the non-ASCII case.
PreviewChannel_t Channel(const char* device, bool preferred, bool other)
{
    PreviewChannel_t channel;
    channel.deviceName = QString::fromUtf8(device);
    channel.isPreferred = preferred;
    channel.isOtherDevice = other;
    return channel;
}

class PreviewOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PreviewOrder, PreferredThenOwnThenOthersByName)
{
    std::vector<PreviewChannel_t> list;
    // Channels go in one at a time in discovery order, and each call must put its channel in the
    // right place among those already listed.
    for (const PreviewChannel_t& channel : GetParam().found)
        InsertPreviewChannel(list, channel);
    std::vector<QString> names;
    for (const PreviewChannel_t& channel : list)
        names.push_back(channel.deviceName);
    EXPECT_EQ(names, GetParam().expected);
}

// In own_kinds the flags outrank the names: preferred Z comes first, then own B, then A of another
// device. In bytes_of_utf8 Z (0x5A) sorts before 东, whose first UTF-8 byte is 0xE4.
INSTANTIATE_TEST_SUITE_P(
    Table, PreviewOrder,
    ::testing::Values(
        OrderCase{"own_kinds", {Channel("A", false, true), Channel("B", false, false), Channel("Z", true, false)},
                  {"Z", "B", "A"}},
        OrderCase{"others_by_name", {Channel("Z", false, true), Channel("M", false, true)}, {"M", "Z"}},
        OrderCase{"preferred_keep_discovery_order", {Channel("Y", true, false), Channel("C", true, false)},
                  {"Y", "C"}},
        OrderCase{"equal_names_in_discovery_order",
                  {Channel("M", false, true), Channel("K", false, true), Channel("M", false, true)},
                  {"K", "M", "M"}},
        OrderCase{"bytes_of_utf8", {Channel("东", false, true), Channel("Z", false, true)}, {"Z", "东"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });
