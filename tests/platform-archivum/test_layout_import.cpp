// Room layouts through QArchivum: what it takes, and for what it refuses a
// file the reason it gives (file and place), the record left untouched.
#include <archivum/QArchivum.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using QArchivum::ComponentConfig;
using QArchivum::ConfigureInfo;

QString Component(const QString& fields)
{
    return "{" + fields + "}";
}

// The table below edits this text: it relies on the single opening brace and on height being the
// last field, directly before the closing brace.
QString Rect(int type, int x, int y, int w, int h)
{
    return Component(QString("\"type\": %1, \"x\": %2, \"y\": %3, \"width\": %4, \"height\": %5")
                         .arg(type)
                         .arg(x)
                         .arg(y)
                         .arg(w)
                         .arg(h));
}

// A layout with one page. The head is pasted in as it is, directly after the brace, so it must end
// with a comma when it is not empty.
QString Layout(const QString& components, const QString& head = QString())
{
    return "{" + head + "\"pages\": [{\"components\": [" + components + "]}]}";
}

// Joins without a trailing comma, which JSON would refuse. A count of 0 gives an empty text.
QString Repeat(const QString& item, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(item);
    return items.join(',');
}

// One layout that must be refused. The reason is compared as a whole, so any change to a message's
// wording has to be made here too.
struct Refusal {
    const char* what;
    QString json;
    QString reason;
};

// GoogleTest prints the parameter with this, so a failure shows the short description and not the
// JSON, which for the 1025 components is very long.
std::ostream& operator<<(std::ostream& os, const Refusal& r)
{
    return os << r.what;
}

class RefusedLayouts : public ::testing::TestWithParam<Refusal> {};

// The record starts with a name and one page, so a parser that wrote into it before finding the
// error would be noticed. The texts are compared as std::string to be readable when they differ.
TEST_P(RefusedLayouts, NameTheFileAndThePlaceAndChangeNothing)
{
    ConfigureInfo info;
    info.strName = "kept";
    info.listPages.append(QList<ComponentConfig>{ComponentConfig()});
    EXPECT_FALSE(QArchivum::ParseConfigure(GetParam().json.toUtf8(), "room.json", info));
    EXPECT_EQ(QArchivum::getLastError().toStdString(), GetParam().reason.toStdString());
    EXPECT_EQ(info.strName, "kept");
    EXPECT_EQ(info.listPages.size(), 1);
}

// The malformed text is 11 bytes long, so the error lies at its end. In "a fraction" the replace
// applies to the second rectangle only, hence components[1], and "10}" matches the height alone
// because the width is followed by a comma. In "reaching past the limit" x = 16000 and width =
// 1000 are each in range, but their sum, 17000, is above 16384. The last two cases are one entry
// over their limits of 64 and 1024.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedLayouts,
    ::testing::Values(
        Refusal{"malformed JSON", "{\"pages\": [", "room.json: not valid JSON (at byte 11)"},
        Refusal{"a list at the top", "[1, 2]", "room.json: expected an object"},
        Refusal{"no pages", "{\"name\": \"x\"}", "room.json: pages: expected a list"},
        Refusal{"a page that is a number", "{\"pages\": [3]}", "room.json: pages[0]: expected an object"},
        Refusal{"components missing", "{\"pages\": [{}]}", "room.json: pages[0].components: expected a list"},
        Refusal{"type as text", Layout(Component("\"type\": \"7\", \"x\": 0, \"y\": 0, \"width\": 1, \"height\": 1")),
                "room.json: pages[0].components[0].type: expected an integer from -2147483648 to 2147483647"},
        Refusal{"type missing", Layout(Component("\"x\": 0, \"y\": 0, \"width\": 1, \"height\": 1")),
                "room.json: pages[0].components[0].type: expected an integer from -2147483648 to 2147483647"},
        Refusal{"a fraction", Layout(Rect(7, 0, 0, 10, 10) + "," + Rect(7, 0, 0, 10, 10).replace("10}", "10.5}")),
                "room.json: pages[0].components[1].height: expected an integer from 1 to 16384"},
        Refusal{"negative x", Layout(Rect(7, -1, 0, 10, 10)),
                "room.json: pages[0].components[0].x: expected an integer from 0 to 16383"},
        Refusal{"zero width", Layout(Rect(7, 0, 0, 0, 10)),
                "room.json: pages[0].components[0].width: expected an integer from 1 to 16384"},
        Refusal{"huge height", Layout(Rect(7, 0, 0, 10, 2000000000)),
                "room.json: pages[0].components[0].height: expected an integer from 1 to 16384"},
        Refusal{"reaching past the limit", Layout(Rect(7, 16000, 0, 1000, 10)),
                "room.json: pages[0].components[0]: the rectangle reaches past 16384 pixels"},
        Refusal{"a name that is a number", Layout(Rect(7, 0, 0, 1, 1).replace("{", "{\"name\": 5, ")),
                "room.json: pages[0].components[0].name: expected a text"},
        Refusal{"extra not texts", Layout(Rect(7, 0, 0, 1, 1).replace("{", "{\"extra\": [1], ")),
                "room.json: pages[0].components[0].extra: expected a list of texts"},
        Refusal{"kind 2", Layout("", "\"kind\": 2, "), "room.json: kind: expected an integer from 0 to 1"},
        Refusal{"version 2", Layout("", "\"version\": 2, "), "room.json: version: expected an integer from 1 to 1"},
        Refusal{"background a text", Layout("", "\"background\": \"red\", "),
                "room.json: background: expected an object"},
        Refusal{"65 pages", "{\"pages\": [" + Repeat("{\"components\": []}", 65) + "]}",
                "room.json: pages: more than 64 entries"},
        Refusal{"1025 components", Layout(Repeat(Rect(7, 0, 0, 1, 1), 1025)),
                "room.json: pages[0].components: more than 1024 entries"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "kind 2"
        // becomes "kind_2". The names must stay distinct after this change. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// SAMPLE_LAYOUT has to be defined by the build as the path of the sample file. A successful import
// leaves the last error empty.
TEST(LayoutImport, TheSampleHoldsOneComponentOfEachType)
{
    ConfigureInfo info;
    ASSERT_TRUE(QArchivum::ImportConfigure(SAMPLE_LAYOUT, info, QString())) << QArchivum::getLastError().toStdString();
    EXPECT_TRUE(QArchivum::getLastError().isEmpty());
    EXPECT_EQ(info.strName, "Meeting room");
    EXPECT_EQ(info.nKind, 0);
    ASSERT_EQ(info.listPages.size(), 1);
    const QList<ComponentConfig>& page = info.listPages[0];
    ASSERT_EQ(page.size(), 6);
    QList<int> types;
    for (const ComponentConfig& c : page)
        types.append(c.nType);
    // Sorted because the check is about which types occur, each from 7 to 12 once, and not about
    // their order in the file.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (QList<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(page[0].strName, "Ceiling lamp");
    EXPECT_EQ(page[0].nWidth, 331);
    EXPECT_EQ(page[0].nFontSize, 12) << "defaults stay where the file says nothing";
    EXPECT_EQ(info.listComponents.size(), 6);
    EXPECT_TRUE(info.imgPreview.isNull());
}

// An empty page list is accepted, while a missing one is refused in the table above. With no width
// in the file, nWidth is 1920. The same record then takes the second layout, and the unknown type
// 99 is kept as it is.
TEST(LayoutImport, ZeroPagesUnknownTypesAndTabletLayoutsAreTaken)
{
    ConfigureInfo info;
    ASSERT_TRUE(QArchivum::ParseConfigure("{\"pages\": []}", "empty.json", info));
    EXPECT_TRUE(info.listPages.isEmpty());
    EXPECT_EQ(info.nWidth, 1920);

    ASSERT_TRUE(QArchivum::ParseConfigure(Layout(Rect(99, 5, 6, 7, 8), "\"kind\": 1, ").toUtf8(), "pad.json", info));
    EXPECT_EQ(info.nKind, 1) << "the page, not the library, refuses tablet layouts";
    ASSERT_EQ(info.listPages.size(), 1);
    ASSERT_EQ(info.listPages[0].size(), 1);
    EXPECT_EQ(info.listPages[0][0].nType, 99);
    EXPECT_EQ(info.listPages[0][0].nHeight, 8);
}

// The messages carry the bare file name, without the directory, although a full path is passed in.
TEST(LayoutImport, FilesThatCannotBeReadAreRefusedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ConfigureInfo info;
    EXPECT_FALSE(QArchivum::ImportConfigure(dir.filePath("gone.json"), info));
    EXPECT_EQ(QArchivum::getLastError(), "gone.json: no such file");

    // A folder with a .json name exists but cannot be parsed as a file, so it gets a reason of its
    // own, different from that of a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.json"));
    EXPECT_FALSE(QArchivum::ImportConfigure(dir.filePath("folder.json"), info));
    EXPECT_EQ(QArchivum::getLastError(), "folder.json: not a regular file");

    // The content is well-formed JSON with an empty page list, so size is the only ground for
    // refusal. The description alone fills kMaxFileBytes, and the text around it takes the file
    // over the limit.
    QFile big(dir.filePath("big.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray head = "{\"pages\": [], \"description\": \"";
    big.write(head);
    big.write(QByteArray(QArchivum::kMaxFileBytes, 'a'));
    big.write("\"}");
    // Closing writes out what QFile still buffers. Without it the import could see a shorter file
    // than intended.
    big.close();
    EXPECT_FALSE(QArchivum::ImportConfigure(big.fileName(), info));
    EXPECT_EQ(QArchivum::getLastError(), "big.json: larger than 4194304 bytes");
}

} // namespace
