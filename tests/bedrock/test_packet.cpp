/*
 * Tests the packet handle, which refers to a block of bytes with a length, a capacity and an
 * optional extra area; copies and views of a handle share its bytes. The cases shrink and fill
 * packets and take views of them, and check that a bad range or an impossible size gives an empty
 * handle and a logged message. LogRecorder collects what is logged, so a test creates it before
 * the call whose message it checks.
 */
#include "LogRecorder.h"

#include <bedrock/Packet.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using BedrockTest::LogRecorder;
using Varnak::Memory::CPacket;

namespace {

// A new packet counts its whole size as filled, so a caller who wants to append must first lower
// the length. A length above the capacity, here 0x100001 against 0x100000, is refused and leaves
// the old one in place.
TEST(Packet, NewPacketHasItsSizeAsLengthUntilEmptied)
{
    CPacket packet(0x100000, 0);
    ASSERT_NE(packet.data(), nullptr);
    EXPECT_EQ(packet.length(), 0x100000u);
    EXPECT_EQ(packet.capacity(), 0x100000u);
    EXPECT_EQ(packet.extraData(), nullptr);
    EXPECT_EQ(packet.extraSize(), 0u);
    EXPECT_TRUE(packet.setLength(0));
    EXPECT_EQ(packet.length(), 0u);
    EXPECT_FALSE(packet.setLength(0x100001));
    EXPECT_EQ(packet.length(), 0u);
}

TEST(Packet, CapacityIsRoundedUpToFourAndExtraAreaIsSeparate)
{
    CPacket packet(5, 3);
    // Only the capacity is rounded, from 5 to 8; the length stays 5 and the extra size stays 3.
    EXPECT_EQ(packet.length(), 5u);
    EXPECT_EQ(packet.capacity(), 8u);
    ASSERT_NE(packet.extraData(), nullptr);
    EXPECT_EQ(packet.extraSize(), 3u);
    // The whole area and the extra area are usable without overlap.
    std::memset(packet.data(), 'a', packet.capacity());
    // Filled second, so an extra area placed right behind the length, at index 5, would overwrite
    // the 'a' at index 7.
    std::memset(packet.extraData(), 'e', packet.extraSize());
    EXPECT_EQ(packet.data()[7], 'a');
    EXPECT_EQ(packet.extraData()[0], 'e');
}

TEST(Packet, AppendCopiesWhatFits)
{
    CPacket packet(8, 0);
    packet.setLength(4);
    const char bytes[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // Length 4 of capacity 8 leaves room for 4, so 4 of the 10 bytes go behind the existing ones.
    // The rest is dropped without an error, and the returned count is how the caller learns of it.
    EXPECT_EQ(packet.append(bytes, 10), 4u);
    EXPECT_EQ(packet.length(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet.data()) + 4, 4), "0123");
    EXPECT_EQ(packet.append(bytes, 1), 0u) << "a full packet takes nothing";
}

struct ViewCase {
    const char* name;
    std::size_t offset;
    std::size_t size;
    bool valid;
};

// gtest finds this overload by argument lookup and prints the case's name in a failure instead of
// the struct's raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class PacketView : public testing::TestWithParam<ViewCase> {};

// Views of a packet of length 5.
TEST_P(PacketView, RangeInsideTheLengthIsValid)
{
    const ViewCase& c = GetParam();
    CPacket packet(5, 0);
    std::memcpy(packet.data(), "abcde", 5);
    LogRecorder log;
    CPacket view(packet, c.offset, c.size);
    if (c.valid) {
        ASSERT_NE(view.data(), nullptr);
        // A view points into the parent's bytes at the offset, and its capacity is its own size,
        // not what remains of the parent.
        EXPECT_EQ(view.data(), packet.data() + c.offset);
        EXPECT_EQ(view.length(), c.size);
        EXPECT_EQ(view.capacity(), c.size);
        EXPECT_TRUE(log.texts().empty());
    } else {
        EXPECT_EQ(view.data(), nullptr);
        EXPECT_EQ(view.length(), 0u);
        const std::string warning =
            "PacketInternal::create() offset or size is invalid!! huge_size:5, offset:" + std::to_string(c.offset) +
            ", size:" + std::to_string(c.size) + "\n";
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_NE(log.texts()[0].find(warning), std::string::npos) << log.texts()[0];
        EXPECT_NE(log.texts()[0].find("warn Unknown"), std::string::npos);
        EXPECT_NE(log.texts()[0].find(" Packet:"), std::string::npos);
    }
}

// The range is held against the length 5, not the rounded capacity 8: 3 + 2 = 5 passes, 3 + 3 = 6
// does not. An offset equal to the length fails even with size 0. In the last two cases offset
// plus size wraps to 0, so a check on the plain sum would let them through.
INSTANTIATE_TEST_SUITE_P(Cases, PacketView,
                         testing::Values(ViewCase{"empty_at_start", 0, 0, true}, ViewCase{"whole", 0, 5, true},
                                         ViewCase{"tail", 3, 2, true}, ViewCase{"at_length", 5, 0, false},
                                         ViewCase{"past_end", 3, 3, false},
                                         ViewCase{"wrapping_size", 1, SIZE_MAX, false},
                                         ViewCase{"huge_offset", SIZE_MAX, 1, false}),
                         [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST(Packet, ViewOfAnEmptyHandleIsInvalid)
{
    LogRecorder log;
    // An empty handle has length 0, so offset 0 already lies at its end and even a view of no
    // bytes is refused, as in the at_length case.
    CPacket empty;
    CPacket view(empty, 0, 0);
    EXPECT_EQ(view.data(), nullptr);
    EXPECT_EQ(log.count("huge_size:0, offset:0, size:0\n"), 1);
}

TEST(Packet, ViewKeepsItsParentReadable)
{
    CPacket view;
    {
        CPacket parent(16, 0);
        std::memcpy(parent.data(), "0123456789abcdef", 16);
        // The view starts at byte 10, takes 6 and asks for 4 extra bytes of its own. The parent
        // handle ends with this block, so the bytes last only if the view holds a share of them.
        view = CPacket(parent, 10, 6, 4);
        ASSERT_NE(view.extraData(), nullptr);
        EXPECT_EQ(view.extraSize(), 4u);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(view.data()), view.length()), "abcdef");
    // Cutting the length to 2 leaves 4 of the view's 6 bytes free, so "XY" lands at its index 2,
    // over "cd".
    view.setLength(2);
    EXPECT_EQ(view.append("XY", 2), 2u) << "a view appends inside its own range";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(view.data()), 4), "abXY");
}

TEST(Packet, EmptyHandleAnswersNothing)
{
    CPacket empty;
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.capacity(), 0u);
    EXPECT_EQ(empty.append("x", 1), 0u);
    // Fails although 0 is also the length reported, since there is no block to set it on.
    EXPECT_FALSE(empty.setLength(0));
    EXPECT_EQ(empty.extraData(), nullptr);
    EXPECT_EQ(empty.extraSize(), 0u);
    CPacket copy(empty);
    EXPECT_EQ(copy.data(), nullptr);
}

struct OversizeCase {
    const char* name;
    std::size_t size;
    std::size_t extra;
};

void PrintTo(const OversizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PacketOversize : public testing::TestWithParam<OversizeCase> {};

// Sizes whose rounding or sum would wrap, or that pass 32 bits, never give a
// small block: they give an empty handle and the allocator's message.
TEST_P(PacketOversize, GivesAnEmptyHandle)
{
    const OversizeCase& c = GetParam();
    LogRecorder log;
    CPacket packet(c.size, c.extra);
    EXPECT_EQ(packet.data(), nullptr);
    EXPECT_EQ(packet.capacity(), 0u);
    EXPECT_EQ(packet.append("abc", 3), 0u);
    const std::string message = "PacketInternal::create(): NO enough, need size:" + std::to_string(c.size) +
                                " ext:" + std::to_string(c.extra) + "\n";
    EXPECT_EQ(log.count(message), 1) << message;
}

// SIZE_MAX - 2 wraps to 0 when 3 is added to round it up, and UINT32_MAX - 1 rounds to 2^32, which
// is 0 in 32 bits. Cut to 32 bits, 2^32 + 16 would become 16 and an extra size of 2^32 + 1 would
// become 1.
INSTANTIATE_TEST_SUITE_P(Sizes, PacketOversize,
                         testing::Values(OversizeCase{"size_max", SIZE_MAX, 0},
                                         OversizeCase{"rounds_past_size_max", SIZE_MAX - 2, 0},
                                         OversizeCase{"above_4_gib", (std::size_t(1) << 32) + 16, 0},
                                         OversizeCase{"rounds_past_32_bits", UINT32_MAX - 1, 0},
                                         OversizeCase{"extra_size_max", 16, SIZE_MAX},
                                         OversizeCase{"extra_above_4_gib", 16, (std::size_t(1) << 32) + 1}),
                         [](const testing::TestParamInfo<OversizeCase>& info) { return std::string(info.param.name); });

TEST(Packet, HandlesAreReleasedFromManyThreads)
{
    CPacket packet(64, 0);
    std::vector<std::thread> threads;
    // The lambda captures packet by value, so each thread owns a handle. Each pass takes a copy
    // and a view and drops both, which makes 30000 passes that share and release one block at the
    // same time. A release too many would free it while the handle outside still needs it.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([packet] {
            for (int i = 0; i < 5000; ++i) {
                CPacket copy(packet);
                CPacket view(copy, 1, 8);
                ASSERT_NE(view.data(), nullptr);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(packet.capacity(), 64u);
}

} // namespace
