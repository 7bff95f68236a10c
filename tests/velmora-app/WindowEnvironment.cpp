// Set-up of the program's widget tests, before the first test: the operator data
// directory and the settings file in a temporary folder.
#include <formkit/base/NxSetting.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_settingsDir.reset(new QTemporaryDir);
        qputenv("VELMORA_USER_DIR", m_settingsDir->path().toUtf8());
        NXGUI::NxSetting::setIniPath(m_settingsDir->filePath("SystemConfig.ini"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_settingsDir;
};

::testing::Environment* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

} // namespace
