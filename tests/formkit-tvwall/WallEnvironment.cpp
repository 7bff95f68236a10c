// Set-up of the wall display widget tests, before the first test: the
// application directory, with the light skin.
#include "WallTestApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WallEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_work.reset(new QTemporaryDir);
        WallTest::UseAppDirectory(m_work->filePath("SystemConfig.ini"), "DustyBlue");
    }

private:
    std::unique_ptr<QTemporaryDir> m_work;
};

::testing::Environment* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new WallEnvironment);

} // namespace
