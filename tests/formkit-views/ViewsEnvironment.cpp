// Set-up of the view tests, before the first test: skin pictures are found in
// the application directory, with the light skin.
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>

#include <gtest/gtest.h>

namespace {

class ViewsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString appDir = qEnvironmentVariable("VELMORA_APP_DIR");
        if (!appDir.isEmpty())
            NXGUI::NxDir::SetCurrentPath(appDir);
        NXGUI::SetSkinVersion(QStringLiteral("DustyBlue"));
    }
};

::testing::Environment* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new ViewsEnvironment);

} // namespace
