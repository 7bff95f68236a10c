// The device table's row order as folded into one byte string per cell:
// each case lists cells (up to three key texts each) in the order the table
// must show them.
#include "DeviceSortKey.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

namespace {

// Checks the byte-string keys that order the device table by comparing keys pair by pair, without
// running a sort. Each case's cells go through KeyOf, and DeviceSortKeyLess judges every pair in
// both directions. Further tests pin down what the order rests on: equal texts give equal keys, a
// key is its parts joined, and an IPv4 address packs into one number.
const QString kOnline = QStringLiteral("Online");

struct OrderCase {
    const char* name;
    bool ipKeys;
    // Strictly ascending: two cells with equal keys fail the case, because every earlier cell must
    // be less than every later one.
    std::vector<QStringList> cells; // in the order they sort
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray KeyOf(const QStringList& keys, bool ipKeys)
{
    // value() gives an empty string past the end of the list, so a cell may name fewer than three
    // texts; operator[] would be out of range there.
    return DeviceSortKey(keys.value(0), keys.value(1), keys.value(2), ipKeys, kOnline);
}

class SortKeyOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortKeyOrderTest, CellsSortInTheListedOrder)
{
    const OrderCase& c = GetParam();
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        const QByteArray key = KeyOf(c.cells[i], c.ipKeys);
        EXPECT_FALSE(DeviceSortKeyLess(key, key)) << c.cells[i].join('|').toStdString();
        // Compares with all later cells, not just the next, so an order that holds only between
        // neighbours fails too.
        for (std::size_t j = i + 1; j < c.cells.size(); ++j) {
            const QByteArray later = KeyOf(c.cells[j], c.ipKeys);
            EXPECT_TRUE(DeviceSortKeyLess(key, later))
                << c.cells[i].join('|').toStdString() << " before " << c.cells[j].join('|').toStdString();
            EXPECT_FALSE(DeviceSortKeyLess(later, key))
                << c.cells[j].join('|').toStdString() << " not before " << c.cells[i].join('|').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SortKeyOrderTest,
    ::testing::Values(
        OrderCase{"AddressesByNumberThenOtherTexts",
                  true,
                  {{"10.1.0.9"}, {"10.1.0.10"}, {"10.2.0.1"}, {"192.168.1.1"}, {"camera.local"}, {"zeta"}}},
        OrderCase{"EqualAddressesLeaveItToTheNextKey",
                  true,
                  {{"10.1.0.1", "Alpha"}, {"10.01.0.1", "Bravo"}, {"10.1.0.1", "Charlie"}}},
        OrderCase{"LaterKeysBreakTies",
                  true,
                  {{"Cam", "10.0.0.9", "IPC"},
                   {"Cam", "10.0.0.10", "DVR"},
                   {"Cam", "10.0.0.10", "NVD"},
                   {"Cam", "host", "DVR"},
                   {"Cam2", "10.0.0.1", "DVR"}}},
        OrderCase{"ShorterTextFirstWhateverFollows",
                  false,
                  {{"Cam", "zzz"}, {"Cam 1", "aaa"}, {"Cam 10", "aaa"}, {"Cam 9", "aaa"}}},
        OrderCase{"OnlineFirstThenPlainThenCjk",
                  false,
                  {{"Online", "Zulu"}, {"Offline", "Alpha"}, {"login timeout"}, {QString::fromUtf8("设备")}}},
        OrderCase{"CjkOnlyDecidesWhenEarlierKeysAreEqual",
                  false,
                  {{"Offline", "Alpha"}, {"Offline", QString::fromUtf8("甲")}, {"Offline2", "Alpha"}}},
        OrderCase{"TextsInTheByteOrderOfTheirUtf8",
                  false,
                  {{"Z"},
                   {"a"},
                   {QString::fromUtf8("\xC3\xA9")},           // U+00E9
                   {QString(QChar(0xE000))},                  // private use, above the surrogates' UTF-16 values
                   {QString::fromUtf8("\xEF\xBC\xA1")},       // U+FF21
                   {QString::fromUtf8("\xF0\x9F\x98\x80")}}}, // U+1F600, a surrogate pair in UTF-16
        OrderCase{"AddressOnlyWhereTheColumnAsks", false, {{"10.1.0.10"}, {"10.1.0.9"}, {"camera.local"}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(SortKeyTest, SameTextsGiveTheSameKey)
{
    EXPECT_EQ(KeyOf({"Cam", "10.0.0.1", "IPC"}, true), KeyOf({"Cam", "10.0.0.1", "IPC"}, true));
    // KeyOf fills the missing texts with null strings, so null and empty must give the same key.
    EXPECT_EQ(KeyOf({"Online", "", ""}, false), KeyOf({"Online"}, false));
}

TEST(SortKeyTest, KeyIsItsTextsPartsInOrder)
{
    for (bool ipKeys : {true, false}) {
        // The three lists put an address, the online text and CJK text in different positions,
        // with empty and plain texts among them.
        for (const QStringList& texts : {QStringList{"Cam", "10.0.0.1", "IPC"}, QStringList{"Online", "", "设备"},
                                         QStringList{"10.1.0.1", "host", "10.1.0.2"}}) {
            EXPECT_EQ(KeyOf(texts, ipKeys), DeviceSortKeyPart(texts[0], ipKeys, kOnline) +
                                                DeviceSortKeyPart(texts[1], ipKeys, kOnline) +
                                                DeviceSortKeyPart(texts[2], ipKeys, kOnline))
                << texts.join('|').toStdString();
        }
    }
}

TEST(SortKeyTest, Ipv4KeysPackTheFourParts)
{
    // Each part has 16 bits: 10 at bit 48, 1 at 32, 0 at 16, 9 at 0. The qint64 casts are needed
    // because shifting an int that far is undefined.
    EXPECT_EQ(Ipv4SortKey("10.1.0.9"), (qint64(10) << 48) | (qint64(1) << 32) | 9);
    EXPECT_EQ(Ipv4SortKey("camera.local"), -1);
    // The largest address stays clear of the sign bit, so -1 cannot be an address.
    EXPECT_EQ(Ipv4SortKey("255.255.255.255"), (qint64(255) << 48) | (qint64(255) << 32) | (255 << 16) | 255);
}

} // namespace
