// The window registry on its own (no device manager: no source is remote).
#include "canvas/QTvWallManager.h"

#include <gtest/gtest.h>

namespace {

// Fills the three parts of the key (device, composite id, window id) and the name; the other
// fields keep their defaults.
WindowRecord_t Record(long devId, const QString& compositeId, int windowId, const QString& name)
{
    WindowRecord_t record;
    record.devId = devId;
    record.compositeId = compositeId;
    record.windowId = windowId;
    record.name = name;
    return record;
}

// A disabled source still carries its address and port, so tests can tell the enabled flag's
// effect from that of an empty address.
Panolink::WindowSource_t Source(const std::string& address, bool enabled = true)
{
    Panolink::WindowSource_t source;
    source.enabled = enabled;
    source.device.address = address;
    source.device.port = 37777;
    return source;
}

} // namespace

// The source is set between the two adds, so the test shows that the whole first record survives,
// not just its name.
TEST(WindowRegistry, AddingAnExistingKeyKeepsTheOldRecord)
{
    QTvWallManager registry;
    registry.AddWindow(Record(1, "A", 3, "first"));
    registry.SetWindowSource(1, "A", 3, Source("10.0.0.1"), false);
    registry.AddWindow(Record(1, "A", 3, "second"));
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry.GetWindowName(1, "A", 3), "first");
    Panolink::WindowSource_t source;
    registry.GetWindowSource(1, "A", 3, source);
    EXPECT_EQ(source.device.address, "10.0.0.1");
}

TEST(WindowRegistry, UnknownWindowsAnswerDefaults)
{
    QTvWallManager registry;
    registry.AddWindow(Record(1, "A", 3, "w"));
    // Each of these three lookups changes one part of the key, window, device or screen, so a
    // match on two parts is not enough.
    EXPECT_EQ(registry.GetWindowName(1, "A", 4), QString());
    EXPECT_EQ(registry.GetWindowName(2, "A", 3), QString());
    EXPECT_EQ(registry.GetWindowName(1, "B", 3), QString());
    EXPECT_FALSE(registry.IsWindowTouring(1, "A", 4));
    // Filled beforehand because a miss reports nothing through the record: GetWindow leaves it as
    // it was, and callers must start from a value they can recognise.
    WindowRecord_t out = Record(9, "Z", 9, "untouched");
    registry.GetWindow(1, "A", 4, out);
    EXPECT_EQ(out.name, "untouched");
}

TEST(WindowRegistry, SourceWithTourListSetsOrEmptiesTheList)
{
    struct Case {
        bool valid;
        size_t tourSize;
    };
    for (const Case& c : {Case{true, 1u}, Case{false, 0u}}) {
        QTvWallManager registry;
        registry.AddWindow(Record(1, "A", 0, "w"));
        // Two entries to start with, so both expected sizes, 1 and 0, differ from what was there.
        registry.SetWindowTourSources(1, "A", 0, {Source("x"), Source("y")});
        // The last argument makes the source replace the tour list: an enabled one leaves itself
        // as the single entry, a disabled one leaves none.
        registry.SetWindowSource(1, "A", 0, Source("10.0.0.2", c.valid), true);
        std::vector<Panolink::WindowSource_t> tour;
        registry.GetWindowTourSources(1, "A", 0, tour);
        EXPECT_EQ(tour.size(), c.tourSize) << "valid " << c.valid;
        Panolink::WindowSource_t source;
        registry.GetWindowSource(1, "A", 0, source);
        EXPECT_FALSE(IsRemoteSource(source));
    }
}

TEST(WindowRegistry, RemoveScreenAndClearSource)
{
    QTvWallManager registry;
    registry.AddWindow(Record(1, "A", 0, "a0"));
    registry.AddWindow(Record(1, "A", 1, "a1"));
    registry.AddWindow(Record(1, "B", 0, "b0"));
    registry.AddWindow(Record(2, "A", 0, "other device"));
    // Passing true also gives this window a tour list, so the empty list checked below is the work
    // of ClearWindowSource.
    registry.SetWindowSource(1, "B", 0, Source("10.0.0.3"), true);
    registry.SetWindowTouring(1, "B", 0, true);
    registry.RemoveScreen(1, "A");
    // Four windows less the two on device 1's screen A; device 2's screen of the same id stays.
    EXPECT_EQ(registry.Count(), 2);
    EXPECT_EQ(registry.GetWindowName(2, "A", 0), "other device");
    registry.ClearWindowSource(1, "B", 0);
    Panolink::WindowSource_t source;
    registry.GetWindowSource(1, "B", 0, source);
    EXPECT_FALSE(source.enabled);
    EXPECT_TRUE(source.device.address.empty());
    std::vector<Panolink::WindowSource_t> tour;
    registry.GetWindowTourSources(1, "B", 0, tour);
    EXPECT_TRUE(tour.empty());
    // Clearing the source empties the source and its tour list but keeps the touring flag, which
    // has to be switched separately.
    EXPECT_TRUE(registry.IsWindowTouring(1, "B", 0));
    registry.RemoveWindow(1, "B", 0);
    // Device 2's window is still registered here, so Clear has a record to drop.
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0);
}
