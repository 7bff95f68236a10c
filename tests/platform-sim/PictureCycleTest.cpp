// The simulated decoder's picture files, as the two decoder records of the
// device manager name them: an upload, the listing of the list folder, a
// block background chosen by the listed name and the delete by the delete
// prefix must meet on one file.
#include "WallTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <ostream>

using namespace simtest;

namespace {

struct PictureRecord {
    const char* name;
    const char* listFolder;
    const char* uploadPrefix;
    const char* uploadFolder; // null: none given
    const char* deletePrefix;
};

std::ostream& operator<<(std::ostream& out, const PictureRecord& r)
{
    return out << r.name;
}

// The picture fields of the default record and of QUILLON's.
const PictureRecord kRecords[] = {
    {"default_record", "background", "", "/", "background/"},
    {"quillon_record", "background/", "background/", "background/", "background/"},
    {"no_folder_given", "background", "", nullptr, "background/"},
};

int upload(long login, const std::string& src, const std::string& name, const char* folder)
{
    auto up = sizedRecord<VQ_IN_UPLOAD_REMOTE_FILE>();
    up.pszFileSrc = src.c_str();
    up.pszFileDst = name.c_str();
    up.pszFolderDst = folder;
    return VQNET_UploadRemoteFile(login, &up, nullptr, 30000);
}

int setBackground(long login, const char* name, bool on)
{
    auto set = sizedRecord<VQ_IN_SPLIT_SET_BACKGROUND>();
    set.nChannel = 2;
    set.bEnable = on ? 1 : 0;
    set.pszFileName = name;
    return VQNET_OperateSplit(login, VQ_SPLIT_OPERATE_SET_BACKGROUND, &set, nullptr, 10000);
}

int remove(long login, const std::string& path)
{
    const char* paths[] = {path.c_str()};
    auto rm = sizedRecord<VQ_IN_REMOVE_REMOTE_FILES>();
    rm.pszFiles = paths;
    rm.nFileCount = 1;
    return VQNET_RemoveRemoteFiles(login, &rm, nullptr, 1000);
}

class PictureCycleTest : public WallFixture, public ::testing::WithParamInterface<PictureRecord> {};

TEST_P(PictureCycleTest, UploadListChooseAndDeleteMeetOnOneFile)
{
    const PictureRecord& r = GetParam();
    QTemporaryDir dir;
    QFile local(dir.filePath("hall.jpg"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("0123456789");
    local.close();
    ASSERT_EQ(upload(m_login, local.fileName().toStdString(), std::string(r.uploadPrefix) + "hall.jpg", r.uploadFolder),
              1);
    const std::vector<std::string> listed = listFiles(m_login, r.listFolder);
    ASSERT_EQ(listed, std::vector<std::string>{"hall.jpg"}) << "listed by its name in the folder";

    ASSERT_EQ(setBackground(m_login, listed[0].c_str(), true), 1);
    auto q = sizedRecord<VQ_IN_SPLIT_GET_BACKGROUND>();
    q.nChannel = 2;
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_BACKGROUND>();
    ASSERT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_GET_BACKGROUND, &q, &out, 1000), 1);
    EXPECT_EQ(out.bEnable, 1);
    EXPECT_STREQ(out.szFileName, "hall.jpg");

    ASSERT_EQ(remove(m_login, std::string(r.deletePrefix) + listed[0]), 1);
    EXPECT_TRUE(listFiles(m_login, r.listFolder).empty());
    EXPECT_EQ(listFiles(m_login, ""), std::vector<std::string>{"pictures/a.jpg"});
    EXPECT_EQ(setBackground(m_login, "hall.jpg", true), 0) << "the picture is gone";
}

INSTANTIATE_TEST_SUITE_P(Records, PictureCycleTest, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<PictureRecord>& info) { return info.param.name; });

using PictureNameTest = WallFixture;

// Names that are no path, or whose folder is not the destination, are refused.
TEST_F(PictureNameTest, DestinationsOutsideTheirFolderAreRefused)
{
    QTemporaryDir dir;
    QFile local(dir.filePath("x.jpg"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("x");
    local.close();
    const std::string src = local.fileName().toStdString();
    struct Case {
        const char* name;
        const char* folder;
    };
    for (const Case& c : {Case{"other/x.jpg", "background/"}, Case{"../x.jpg", "/"}, Case{"background//x.jpg", nullptr},
                          Case{"x.jpg/", "/"}, Case{"", "/"}, Case{"x.jpg", "a/../b"}}) {
        EXPECT_EQ(upload(m_login, src, c.name, c.folder), 0) << c.name;
        EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM) << c.name;
    }
    EXPECT_EQ(listFiles(m_login, "").size(), 1u);
    // A name with its own folder lands there when no folder is given.
    EXPECT_EQ(upload(m_login, src, "logos/x.jpg", nullptr), 1);
    EXPECT_EQ(listFiles(m_login, "logos"), std::vector<std::string>{"x.jpg"});
}

} // namespace
