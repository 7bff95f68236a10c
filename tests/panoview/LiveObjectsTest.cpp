// Tokens of live objects: what drag payloads and video refresh parameters
// carry instead of addresses.
#include "dragdrop/LiveObjects.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Follows a token from a QObject through a drag payload and back to the object, then tries the
// inputs that must lead nowhere. One half hands out tokens and finds their objects; the other
// writes a token as payload text and parses it again. Both give an empty answer instead of an
// error: 0 for no token, null for no object.
TEST(LiveObjects, AnObjectKeepsOneTokenThatFindsIt)
{
    QObject object;
    const quint64 token = Panoview::LiveObjectToken(&object);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(Panoview::LiveObjectToken(&object), token);
    EXPECT_EQ(Panoview::FindLiveObject(token), &object);
    EXPECT_EQ(Panoview::TokenFromPayload(Panoview::DragPayload(&object)), token);
}

TEST(LiveObjects, ATokenIsNotTheAddressAndOtherObjectsGetOthers)
{
    QObject a;
    QObject b;
    const quint64 ta = Panoview::LiveObjectToken(&a);
    EXPECT_NE(ta, reinterpret_cast<quintptr>(&a));
    EXPECT_NE(Panoview::LiveObjectToken(&b), ta);
    // The address as a payload finds nothing.
    EXPECT_EQ(Panoview::FindLiveObject(Panoview::TokenFromPayload(QByteArray::number(reinterpret_cast<quintptr>(&a)))),
              nullptr);
}

TEST(LiveObjects, ADestroyedObjectsTokenFindsNothing)
{
    auto object = std::make_unique<QObject>();
    const quint64 token = Panoview::LiveObjectToken(object.get());
    // The token outlives its object here, and the look-up must answer null rather than a dangling
    // pointer.
    object.reset();
    EXPECT_EQ(Panoview::FindLiveObject(token), nullptr);
}

TEST(LiveObjects, TheTypedLookUpRefusesAnotherKind)
{
    QObject plain;
    const quint64 token = Panoview::LiveObjectToken(&plain);
    EXPECT_EQ(Panoview::FindLiveObject<QWidget>(token), nullptr);
    EXPECT_EQ(Panoview::FindLiveObject(0), nullptr);
    EXPECT_EQ(Panoview::LiveObjectToken(nullptr), 0u);
}

struct PayloadCase {
    const char* data;
    bool plainNumber;
};

void PrintTo(const PayloadCase& c, std::ostream* os)
{
    *os << '"' << c.data << '"';
}

class Payloads : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(Payloads, OnlyPlainDecimalNumbersAreTokens)
{
    const quint64 token = Panoview::TokenFromPayload(QByteArray(GetParam().data));
    // 0 doubles as the refusal, so the text "0" is listed as no token although it is a decimal
    // number.
    EXPECT_EQ(token != 0, GetParam().plainNumber) << GetParam().data;
}

// 2^64 - 1, the largest quint64, still counts. One more would wrap to 0 and look refused anyway,
// so the 21-digit row is the one that catches silent wrapping.
INSTANTIATE_TEST_SUITE_P(Texts, Payloads,
                         ::testing::Values(PayloadCase{"12345", true}, PayloadCase{"0", false}, PayloadCase{"", false},
                                           PayloadCase{"-5", false}, PayloadCase{"12a", false},
                                           PayloadCase{" 12", false}, PayloadCase{"0x10", false},
                                           PayloadCase{"18446744073709551615", true},
                                           PayloadCase{"18446744073709551616", false},
                                           PayloadCase{"123456789012345678901", false}));

} // namespace
