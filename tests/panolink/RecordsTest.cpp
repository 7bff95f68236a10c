// The records of the TV-wall contract: their defaults, whole copies and the
// pre-plan reset.

#include <services/tvwall/PrePlanRecords.h>
#include <services/tvwall/TVWallRecords.h>

#include <gtest/gtest.h>

using namespace Panolink;

namespace {

// Checks the values a caller gets without setting anything, among them a tour interval of 10 and
// empty plan lists.
TEST(TvWallRecords, DefaultsClearAndTourEveryTenSeconds)
{
    // A const object without an initialiser compiles only while the record gives its plain members
    // defaults, so removing one breaks the build as well as the checks.
    const WindowSource_t source;
    EXPECT_FALSE(source.enabled) << "a default source clears a window";
    EXPECT_TRUE(source.device.address.empty());
    EXPECT_EQ(source.region.right, 0);
    EXPECT_EQ(source.platform.value7, 0);

    const PrePlanTour_t tour;
    EXPECT_EQ(tour.interval, 10);
    EXPECT_TRUE(tour.planNames.empty());
    EXPECT_TRUE(tour.planIds.empty());

    const OSDInfo_t caption;
    EXPECT_FALSE(caption.enable);
    EXPECT_EQ(caption.fontColor[3], 0);
    EXPECT_EQ(caption.fontSpacing, 0.0f);

    const TVWallLayout_t layout;
    EXPECT_FALSE(layout.wallFlag);
    EXPECT_TRUE(layout.screens.empty());
}

TEST(TvWallRecords, WindowCopiesItsSourceAndTourList)
{
    WindowInfo_t window;
    window.windowId = 3;
    window.source.enabled = true;
    window.source.device.address = "10.0.0.9";
    window.tourEntries.resize(2);
    window.tourEntries[1].channelName = "gate";

    // The original is changed after this copy: if the two shared the tour list, the copy would
    // show "changed" instead of "gate".
    WindowInfo_t copy = window;
    window.tourEntries[1].channelName = "changed";
    window.source.device.address.clear();
    EXPECT_EQ(copy.windowId, 3);
    EXPECT_TRUE(copy.source.enabled);
    EXPECT_EQ(copy.source.device.address, "10.0.0.9");
    // Stops the test on a wrong size, since the next line reads the entry at index 1.
    ASSERT_EQ(copy.tourEntries.size(), 2u);
    EXPECT_EQ(copy.tourEntries[1].channelName, "gate");
}

TEST(TvWallRecords, ResetEmptiesAPlanButKeepsItsLayout)
{
    // Each field checked after the reset first gets a value other than its empty one, so a field
    // that reset skips makes the test fail.
    PrePlanInfo_t plan;
    plan.planName = "morning";
    plan.ctrlId = "12";
    plan.planType = 3;
    plan.videoPlanName = "video";
    plan.additionalPlanName = "extra";
    plan.planValue = 4;
    plan.scenes.resize(2);
    plan.planFlag = plan.hasCaptions = plan.hasBackground = true;
    plan.layout.tvWallId = 5;
    plan.layout.screens.resize(3);

    plan.reset();
    EXPECT_TRUE(plan.planName.empty() && plan.ctrlId.empty());
    EXPECT_TRUE(plan.videoPlanName.empty() && plan.additionalPlanName.empty());
    EXPECT_EQ(plan.planType, 0);
    EXPECT_EQ(plan.planValue, 0);
    EXPECT_TRUE(plan.scenes.empty());
    EXPECT_FALSE(plan.planFlag || plan.hasCaptions || plan.hasBackground);
    // The layout is the exception: wall id 5 and the three screens set above must outlive the
    // reset.
    EXPECT_EQ(plan.layout.tvWallId, 5);
    EXPECT_EQ(plan.layout.screens.size(), 3u);
}

} // namespace
