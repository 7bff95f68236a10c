// The operator's data directory of a test program: a fresh folder for the
// whole run (the page's settings and binding file are process-wide objects
// that keep the path of their first use).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

class UserDirEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        qputenv("VELMORA_USER_DIR", m_dir->path().toUtf8());
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new UserDirEnvironment);

} // namespace
