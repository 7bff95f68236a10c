// Leaving with a room-equipment controller that does not answer. This program
// runs the client library with its real answer time (5 s): the page and the
// modules go as the host unloads them, and that must not wait for any answer.
#include "CaseName.h"
#include "ClimoraFixture.h"

#include <SanitizerSlowdown.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStackedWidget>

#include <functional>
#include <ostream>

namespace {

class Exit;

struct ExitCase {
    const char* what;
    // Run once the page shows the controller's lamp and dimmer, read.
    std::function<void(Exit*)> before;
};

void PrintTo(const ExitCase& c, std::ostream* os)
{
    *os << c.what;
}

class Exit : public ClimoraFixture, public ::testing::WithParamInterface<ExitCase> {
public:
    using ClimoraFixture::m_controller;
    using ClimoraFixture::m_proxy;
    using ClimoraFixture::m_uniqueId;
    using ClimoraFixture::WaitFor;
    using ClimoraFixture::LogoutController;

protected:
    // The lamp and the dimmer bound as an earlier run left them.
    void WriteBindings()
    {
        QFile file(BindingFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AmbixComponentBindInfo>\n"
                   "<Device ID=\"lamp-1\" name=\"Ceiling lamp\" type=\"CommLight\" bBind=\"1\"/>\n"
                   "<Device ID=\"dimmer-1\" name=\"Desk dimmer\" type=\"LevelLight\" bBind=\"1\"/>\n"
                   "</AmbixComponentBindInfo>\n");
    }
};

TEST_P(Exit, TheModulesGoWithinASecondWhateverTheControllerLeftUnanswered)
{
    ASSERT_NO_FATAL_FAILURE(WriteBindings());
    StoreLayoutPath(WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 331, 230),
                                                          LayoutComponent(12, 340, 0, 350, 242)})));
    ASSERT_NE(RequestPage(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1; }));
    ASSERT_NO_FATAL_FAILURE(AddController());
    ASSERT_NO_FATAL_FAILURE(GetParam().before(this));
    m_controller->SetFault(AmbixSim::Fault::Silence);

    QElapsedTimer timer;
    timer.start();
    ClosePage();
    m_proxy.reset();
    m_loader.reset(); // clears the modules and tears the bus down, as the host does
    const qint64 ms = timer.elapsed();
    // A sanitizer's slower run still ends well before one answer time.
    EXPECT_LT(ms, 1000 * kSanitizerSlowdown) << "the answer time is 5000 ms";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Exit,
    ::testing::Values(
        ExitCase{"nothing asked: the controller is only left", [](Exit*) {}},
        // The controller logs in again and holds the reads of the lamp's state
        // (the dimmer's waits behind it) and of its plans: two calls out.
        ExitCase{"reads of the devices' states and of the plans are out",
                 [](Exit* t) {
                     ASSERT_NO_FATAL_FAILURE(t->LogoutController());
                     t->m_controller->HoldAnswersNaming("lamp-1");
                     t->m_controller->HoldSceneModeAnswers();
                     ASSERT_TRUE(t->m_proxy->LoginDeviceAsync(t->m_uniqueId));
                     ASSERT_TRUE(t->WaitFor([t] { return t->m_controller->Held() == 2; })) << t->m_controller->Held();
                 }},
        // The controller, silent now, is logged in again: the login waits for it.
        ExitCase{"a login to the controller is out",
                 [](Exit* t) {
                     ASSERT_NO_FATAL_FAILURE(t->LogoutController());
                     t->m_controller->SetFault(AmbixSim::Fault::Silence);
                     t->m_controller->ClearRequests();
                     ASSERT_TRUE(t->m_proxy->LoginDeviceAsync(t->m_uniqueId));
                     ASSERT_TRUE(t->WaitFor([t] { return !t->m_controller->Requests().empty(); }));
                 }}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return CaseName(info.param.what); });

} // namespace
