// The decoder's "MonitorWall" text is written as a JSON document writes it,
// names with quotes, backslashes, control characters and Chinese included.
#include "SimTestSupport.h"

#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

using simtest::SimControl;

namespace {

const char kWorld[] = R"({
  "decoders": [
    { "id": "dec", "ip": "10.0.0.7", "port": 37777, "users": [ {"name": "admin", "password": "pw1"} ],
      "walls": [
        { "name": "Plain",
          "blocks": [ { "id": "a", "rect": [0, 0, 1, 0], "outputs": [ {"channel": 0}, {"channel": 1} ] } ] },
        { "name": "Quote \" back\\slash\ttab\nline\u0001", "disabled": true,
          "blocks": [ { "id": "b \"1\"", "name": "大厅 \u001f", "rect": [0, 0, 0, 0],
                        "outputs": [ {"channel": 2, "name": "出口 \\ 2"} ] },
                      { "id": "c", "rect": [0, 1, 2, 3], "outputs": [ {"channel": 3} ] } ] } ] }
  ]
})";

class MonitorWallText : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // The world has to be in place before the login, since the address, port, user and
        // password used below come from it. ASSERT stops the setup at the first step that fails.
        ASSERT_TRUE(SimControl::loadWorldText(kWorld, &error)) << error;
        SimControl::setTimeScale(0.001);
        ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
        m_login = VQNET_Login("10.0.0.7", 37777, "admin", "pw1", nullptr, nullptr);
        ASSERT_GT(m_login, 0);
    }
    void TearDown() override { VQNET_Cleanup(); }

    // Channel -1 asks for the array of walls, 0 or 1 for a single wall. A failed call is recorded
    // but does not stop the test; the zero-filled buffer then gives an empty string.
    std::string Text(int channel)
    {
        std::vector<char> text(1 << 16);
        EXPECT_EQ(VQNET_GetDevConfig(m_login, VQ_CFG_MONITOR_WALL, channel, text.data(), static_cast<int>(text.size()),
                                     nullptr, 5000),
                  1);
        return text.data();
    }

    long m_login = 0;
};

} // namespace

TEST_F(MonitorWallText, IsWhatADocumentWritesAndGivesTheNamesBack)
{
    for (int channel : {-1, 0, 1}) {
        const std::string text = Text(channel);
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
        ASSERT_FALSE(document.isNull()) << text;
        // Qt writes object keys in sorted order and without spaces in compact form, so equality
        // pins key order, spacing and escaping, not just the values.
        EXPECT_EQ(document.toJson(QJsonDocument::Compact).toStdString(), text) << channel;
    }
    const QJsonArray walls = QJsonDocument::fromJson(QByteArray::fromStdString(Text(-1))).array();
    ASSERT_EQ(walls.size(), 2);
    const QJsonObject odd = walls[1].toObject();
    EXPECT_EQ(odd["Name"].toString(), QString("Quote \" back\\slash\ttab\nline\x01"));
    EXPECT_FALSE(odd["Enable"].toBool());
    // Block rectangles count cells inclusively: the blocks reach right 2 and bottom 3, so the grid
    // is 2 + 1 = 3 columns by 3 + 1 = 4 rows.
    EXPECT_EQ(odd["GridColumns"].toInt(), 3);
    EXPECT_EQ(odd["GridRows"].toInt(), 4);
    const QJsonArray blocks = odd["Blocks"].toArray();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].toObject()["CompositeID"].toString(), QString("b \"1\""));
    EXPECT_EQ(blocks[0].toObject()["Name"].toString(), QString::fromUtf8("大厅 \x1f"));
    EXPECT_EQ(blocks[0].toObject()["Outputs"].toArray()[0].toObject()["Name"].toString(),
              QString::fromUtf8("出口 \\ 2"));
    EXPECT_EQ(blocks[1].toObject()["Rect"].toArray(), (QJsonArray{0, 1, 2, 3}));
    EXPECT_EQ(blocks[1].toObject()["OutputColumns"].toInt(), 3);
    // The world gives this output no name. The expected default does not follow its channel, which
    // is 3.
    EXPECT_EQ(blocks[1].toObject()["Outputs"].toArray()[0].toObject()["Name"].toString(), QString("Output 1"));
}
