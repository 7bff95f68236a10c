// The encrypted device-list format: sizes, byte-for-byte round trips, and
// every kind of hostile file refused before a byte beyond the data is read.
#include "DeviceListFile.h"

#include <gtest/gtest.h>

namespace {

// Forged and the tests share this key. A file forged under another key would decrypt to noise and
// be refused for that, not for the field the case spoils.
const CipherKey kKey = CipherKey::Default();

QByteArray Plain(int size)
{
    // The pattern holds no zero byte, so data can't pass for zero fill when a cut file makes the
    // two change places.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

// A file built by hand: `plain` then the fill, with the stored length and
// fill given, encrypted like an export.
QByteArray Forged(const QByteArray& plain, quint32 storedLength, char fill)
{
    // The data is rounded up to whole 16-byte blocks and one more block is added for the length:
    // 100 bytes give 112 + 16 = 128, and 0 bytes give 16.
    const int total = 16 * ((plain.size() + 15) / 16) + 16;
    // The fill covers both the gap after the data and the first 12 bytes of the length block; for
    // 100 bytes of data that is bytes 100 to 123.
    QByteArray buffer(total, fill);
    std::copy(plain.constBegin(), plain.constEnd(), buffer.begin());
    // The length goes into the last four bytes, highest byte first: 120 is stored as 00 00 00 78.
    for (int i = 0; i < 4; ++i)
        buffer[total - 4 + i] = static_cast<char>((storedLength >> (24 - 8 * i)) & 0xFF);
    QByteArray encrypted;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(EncryptBytes(kKey, buffer, &encrypted));
    return encrypted;
}

struct SizeCase {
    int plain;
    int encrypted;
};

// GoogleTest finds this by argument type and uses it to name the case in a failure; without it the
// struct's raw bytes are printed.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.plain << " bytes";
}

class DeviceListSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DeviceListSizeTest, EncryptedSizeAndRoundTrip)
{
    const QByteArray plain = Plain(GetParam().plain);
    QByteArray encrypted;
    ASSERT_EQ(EncryptDeviceList(kKey, plain, &encrypted), DeviceListError::None);
    EXPECT_EQ(encrypted.size(), GetParam().encrypted);
    // An empty array counts as contained in every array, so the check for readable data would fail
    // for the empty list.
    if (!plain.isEmpty()) {
        EXPECT_FALSE(encrypted.contains(plain.left(16)));
    }
    QByteArray back;
    ASSERT_EQ(DecryptDeviceList(kKey, encrypted, &back), DeviceListError::None);
    EXPECT_EQ(back, plain);
}

// The sizes sit on the block edges: nothing but the length block for 0, 63 full blocks without a
// gap for 1008, and one byte more for 1009, which costs a whole new block.
INSTANTIATE_TEST_SUITE_P(Sizes, DeviceListSizeTest,
                         ::testing::Values(SizeCase{0, 16}, SizeCase{1000, 1024}, SizeCase{1008, 1024},
                                           SizeCase{1009, 1040}));

TEST(DeviceListFileTest, LimitsOfBothDirections)
{
    QByteArray encrypted;
    EXPECT_EQ(EncryptDeviceList(kKey, QByteArray(kMaxPlainDeviceList + 1, 'x'), &encrypted), DeviceListError::TooLarge);
    ASSERT_EQ(EncryptDeviceList(kKey, QByteArray(kMaxPlainDeviceList, 'x'), &encrypted), DeviceListError::None);
    EXPECT_EQ(encrypted.size(), kMaxEncryptedDeviceList);
    QByteArray plain;
    EXPECT_EQ(DecryptDeviceList(kKey, encrypted, &plain), DeviceListError::None);
    EXPECT_EQ(plain.size(), kMaxPlainDeviceList);
    // Sixteen extra bytes keep the file in whole blocks, so the refusal comes from the upper limit
    // and not from a broken size.
    EXPECT_EQ(DecryptDeviceList(kKey, encrypted + QByteArray(16, 'x'), &plain), DeviceListError::TooLarge);
}

// Each case builds its file from a good export of 100 bytes or ignores that export. The lambdas
// capture nothing, which lets them convert to the plain function pointer.
struct HostileCase {
    const char* name;
    QByteArray (*make)(const QByteArray& good);
    DeviceListError expected;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceListHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(DeviceListHostileTest, RefusedWithItsReason)
{
    QByteArray good;
    ASSERT_EQ(EncryptDeviceList(kKey, Plain(100), &good), DeviceListError::None);
    // The marker shows that a refused file leaves the caller's output as it was.
    QByteArray plain("untouched");
    EXPECT_EQ(DecryptDeviceList(kKey, GetParam().make(good), &plain), GetParam().expected);
    EXPECT_EQ(plain, "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeviceListHostileTest,
    ::testing::Values(
        HostileCase{"Empty", [](const QByteArray&) { return QByteArray(); }, DeviceListError::BadSize},
        HostileCase{"ShorterThanABlock", [](const QByteArray& g) { return g.left(15); }, DeviceListError::BadSize},
        HostileCase{"CutMidBlock", [](const QByteArray& g) { return g.left(g.size() - 5); }, DeviceListError::BadSize},
        // The data's last block then reads as the length block: length 0, data where fill must be.
        HostileCase{"LastBlockCut", [](const QByteArray& g) { return g.left(g.size() - 16); },
                    DeviceListError::BadFill},
        HostileCase{"LastBlockTampered",
                    [](const QByteArray& g) {
                        QByteArray t = g;
                        // The XOR with a non-zero value is sure to change the byte. The size stays
                        // right, but the block that holds the length no longer decrypts to what
                        // was stored.
                        t[t.size() - 1] = static_cast<char>(t[t.size() - 1] ^ 0x5A);
                        return t;
                    },
                    DeviceListError::BadLength},
        HostileCase{"LengthBeyondData", [](const QByteArray&) { return Forged(Plain(100), 120, '\0'); },
                    DeviceListError::BadLength},
        HostileCase{"HugeLength", [](const QByteArray&) { return Forged(Plain(100), 0xFFFFFFF0u, '\0'); },
                    DeviceListError::BadLength},
        HostileCase{"NonZeroFill", [](const QByteArray&) { return Forged(Plain(100), 100, '\x01'); },
                    DeviceListError::BadFill},
        HostileCase{"Oversized", [](const QByteArray&) { return QByteArray(kMaxEncryptedDeviceList + 16, 'z'); },
                    DeviceListError::TooLarge}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace
