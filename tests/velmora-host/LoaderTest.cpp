/*
 * Loads small real module libraries through CPlatSvrMgr and checks what can be seen from outside:
 * return values, log lines, console lines, the module list and whether a library is still in the
 * process. Each test works on copies in its own temporary folder. Once loaded, modules are reached
 * through the context of the service bus, either by named method calls or by published events.
 * Destroying the loader, or a module that lacks a required export, takes the bus and the libraries
 * down together.
 */
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <log4cpp/Category.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <foundation/BusCall.h>
#include <foundation/EventBus.h>
#include <foundation/ImplObjectRegistry.h>

#include "modules/TestEvents.h"

#include <ProgramLogLines.h>

using nsPlatSvrMgr::CPlatSvrMgr;

namespace {

// RTLD_NOLOAD returns a handle only if the library is already in the process, so asking does not
// load it. A successful call still adds a reference, and without the dlclose the check itself
// would keep the library loaded.
bool IsLoaded(const QString& strPath)
{
    void* h = dlopen(QFile::encodeName(strPath).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (h == nullptr)
        return false;
    dlclose(h);
    return true;
}

// Provides a fresh module folder and captures the "Velmora" log and the console for each test. The
// copies have paths of their own, so a test can add, link or break files without touching the
// built modules.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_appDir.isValid());
        m_strDir = m_appDir.path();
        for (const char* pszName : {"TestSvcA.so", "TestSvcB.so", "TestNoClear.so"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_MODULE_DIR "/") + pszName, Path(pszName))) << pszName;
        }
        // Given as a pointer, the appender belongs to the category from here on. removeAppender in
        // TearDown therefore also deletes it, and m_pAppender must not be used after that.
        m_pAppender = new log4cpp::StringQueueAppender("loader-test");
        log4cpp::Category::getInstance("Velmora").addAppender(m_pAppender);
    }

    void TearDown() override { log4cpp::Category::getInstance("Velmora").removeAppender(m_pAppender); }

    QString Path(const QString& strName) const { return m_strDir + "/" + strName; }

    // Looks for the text as a part of any line, since the layout may put more around the message.
    // It walks a copy because a std::queue can only be read by popping, and the captured lines are
    // needed again by later checks.
    bool Logged(const std::string& strText)
    {
        std::queue<std::string> copy = m_pAppender->getQueue();
        for (; !copy.empty(); copy.pop())
            if (copy.front().find(strText) != std::string::npos)
                return true;
        return false;
    }

    // Joins the captured lines for failure messages.
    std::string LogText()
    {
        std::string s;
        std::queue<std::string> copy = m_pAppender->getQueue();
        for (; !copy.empty(); copy.pop())
            s += copy.front() + "\n";
        return s;
    }

    // Deletes the folder with its contents when the fixture is destroyed, after TearDown.
    QTemporaryDir m_appDir;
    QString m_strDir;
    log4cpp::StringQueueAppender* m_pAppender = nullptr;
    TestSupport::ConsoleLines m_console; // the modules' start and end lines
};

} // namespace

TEST(ModuleFileName, MapsProgramNamesToThisPlatform)
{
    // The suffix is replaced whatever its case, added when absent and left alone when already
    // right. Wildcards and folders in the name pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Nodolink.dll", "Nodolink.so"},
        {"Nodolink.DLL", "Nodolink.so"},
        {"Nodolink", "Nodolink.so"},
        {"Nodolink.so", "Nodolink.so"},
        {"*.dll", "*.so"},
        {"./mods/Panoview.dll", "./mods/Panoview.so"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.second), nsPlatSvrMgr::ModuleFileName(c.first)) << c.first;
}

TEST_F(LoaderTest, ModulesRegisterCallEachOtherAndShareEvents)
{
    CPlatSvrMgr loader(m_strDir);
    m_console.Clear();
    // Modules are requested by their ".dll" names, while the log and the module list show the
    // ".so" file.
    ASSERT_TRUE(loader.LoadSvr("TestSvcA.dll"));
    ASSERT_TRUE(loader.LoadSvr("TestSvcB.dll"));
    EXPECT_EQ("-----Run TestSvcA------\n-----Run TestSvcB------\n", m_console.Text());
    EXPECT_TRUE(Logged("DLL is :" + Path("TestSvcA.so").toStdString())) << LogText();
    // Has to be an ASSERT, because the next line reads element 0.
    ASSERT_EQ(2, loader.Modules().size());
    EXPECT_EQ(QString("TestSvcA.so"), loader.Modules()[0].strFileName);

    SvrBusContext* pContext = loader.GetSvrBus()->GetContext();
    // Each creator ran once, with the bus's context; B's creators stayed B's.
    const auto contexts = Foundation::CallBusMethod<std::vector<unsigned long long>>(
        pContext, "SvcA", "CreatorContexts", std::vector<unsigned long long>());
    // The creators report the context they were given as a number, so it is compared with the
    // address of the bus's own context. Two equal entries mean two creators, each run once.
    const auto self = reinterpret_cast<unsigned long long>(pContext);
    EXPECT_EQ((std::vector<unsigned long long>{self, self}), contexts);
    // The argument after the method name is what the caller gets back when the call cannot be
    // made, so -1 here would mean no answer and not a count.
    EXPECT_EQ(1, Foundation::CallBusMethod<int>(pContext, "SvcB", "CreatorRuns", -1));
    EXPECT_EQ(0u, Foundation::ImplObjectRegistry::Instance().CreatorCount()); // the program's own registry

    // B publishes an event A subscribed to, and calls a method A registered.
    EXPECT_EQ(6L, Foundation::CallBusMethod<long>(pContext, "SvcB", "PingAndAdd", -1L, 5L));
    // PingAndAdd(5) published a ping of 5 before this, and Pings returns the running sum that A
    // has received.
    EXPECT_EQ(5L, Foundation::CallBusMethod<long>(pContext, "SvcA", "Pings", -1L));
    // The program publishes the same event type.
    pContext->pEventBus->Publish(HostModuleTest::PingEvent{10});
    // 5 from B plus 10 from the program.
    EXPECT_EQ(15L, Foundation::CallBusMethod<long>(pContext, "SvcA", "Pings", -1L));
    // ...and subscribes to it: B's publication reaches the program.
    long nSeen = 0;
    pContext->pEventBus->Subscribe<HostModuleTest::PingEvent>(
        [&](const HostModuleTest::PingEvent& e) { nSeen += e.nValue; });
    // Only this ping of 2 comes after the subscription; the earlier 5 and 10 are not delivered
    // again, so nSeen ends at 2.
    Foundation::CallBusMethod<long>(pContext, "SvcB", "PingAndAdd", -1L, 2L);
    EXPECT_EQ(2L, nSeen);
    EXPECT_FALSE(pContext->GetObject("SvcA").empty());
}

TEST_F(LoaderTest, TasksQueuedByAModuleRunOnTheHostPoolAndDrainBeforeUnload)
{
    // Declared outside the block because the subscriber writes to it while the loader is being
    // destroyed.
    long nSeen = 0;
    {
        CPlatSvrMgr loader(m_strDir);
        ASSERT_TRUE(loader.LoadSvr("TestSvcA.dll"));
        ASSERT_TRUE(loader.LoadSvr("TestSvcB.dll"));
        SvrBusContext* pContext = loader.GetSvrBus()->GetContext();
        pContext->pEventBus->Subscribe<HostModuleTest::PingEvent>(
            [&](const HostModuleTest::PingEvent& e) { nSeen += e.nValue; });
        // A true result says only that the task was accepted. The ping itself may come later, so
        // nSeen is not read until the loader is gone.
        ASSERT_TRUE(Foundation::CallBusMethod<bool>(pContext, "SvcB", "PingLater", false, 200L));
        // Destroying the loader drains the tasks before any library goes.
    }
    // The exact value shows that the queued task was neither dropped nor run twice. Were the
    // library unloaded first, the task would call code that is no longer mapped.
    EXPECT_EQ(200L, nSeen);
    EXPECT_FALSE(IsLoaded(Path("TestSvcB.so")));
}

TEST_F(LoaderTest, RefusalsGiveFalseAndTheirLogLine)
{
    // One refused request. bBusCreated tells how far the loader got: an empty name or a missing
    // folder is refused before the bus exists, a file that cannot be found only afterwards.
    struct Case {
        const char* pszName;
        QString strDir;
        QString strFile;
        std::string strLog;
        bool bBusCreated;
    };
    // The last row holds a wildcard that matches none of the copied modules, and it ends in the
    // same log line as a plain missing file.
    const Case cases[] = {
        {"empty name", m_strDir, "", "strModuleName is empty!", false},
        {"missing directory", m_strDir + "/nowhere", "TestSvcA.dll", (m_strDir + "/nowhere is not exist").toStdString(),
         false},
        {"missing file", m_strDir, "Missing.dll", "Invalid Handle Value", true},
        {"no file for the pattern", m_strDir, "Test?vcZ.dll", "Invalid Handle Value", true},
    };
    for (const Case& c : cases) {
        CPlatSvrMgr loader(c.strDir);
        // getQueue returns a reference, so this empties the appender itself. Otherwise a line from
        // an earlier case could satisfy the check, as two cases expect the same text.
        m_pAppender->getQueue() = std::queue<std::string>();
        EXPECT_FALSE(loader.LoadSvr(c.strFile)) << c.pszName;
        EXPECT_TRUE(Logged(c.strLog)) << c.pszName << "\n" << LogText();
        EXPECT_EQ(c.bBusCreated, loader.HasSvrBus()) << c.pszName;
        EXPECT_TRUE(loader.Modules().isEmpty()) << c.pszName;
    }
}

TEST_F(LoaderTest, SameFileTwiceIsRefused)
{
    CPlatSvrMgr loader(m_strDir);
    m_console.Clear();
    ASSERT_TRUE(loader.LoadSvr("TestSvcA.dll"));
    EXPECT_FALSE(loader.LoadSvr("TestSvcA.dll"));
    // A single start line shows that the second attempt did not run the module again.
    EXPECT_EQ("-----Run TestSvcA------\n", m_console.Text());
    EXPECT_TRUE(Logged("TestSvcA.so is already exist!!!")) << LogText();
    EXPECT_EQ(1, loader.Modules().size());
    // LoadModule takes a full path and a file name directly, and it refuses duplicates, empty
    // input and missing files by itself, without LoadSvr in front of it.
    EXPECT_FALSE(loader.LoadModule(Path("TestSvcA.so"), "TestSvcA.so"));
    EXPECT_FALSE(loader.LoadModule("", "x"));
    EXPECT_TRUE(Logged("input param is empty!"));
    EXPECT_FALSE(loader.LoadModule(Path("Gone.so"), "Gone.so"));
    EXPECT_TRUE(Logged(Path("Gone.so").toStdString() + " is not exist"));
}

// The file exists and has the right suffix, so the refusal comes from opening it as a library. It
// must leave no entry in the module list.
TEST_F(LoaderTest, NotALibraryIsRefused)
{
    QFile fake(Path("Broken.so"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not an ELF file");
    fake.close();
    CPlatSvrMgr loader(m_strDir);
    EXPECT_FALSE(loader.LoadSvr("Broken.dll"));
    EXPECT_TRUE(Logged("Svr LoadFailed: ")) << LogText();
    EXPECT_TRUE(loader.Modules().isEmpty());
}

// A missing export is not handled like other refusals: it costs the modules that were already
// loaded as well. A and B print their end lines, the libraries leave the process, and the bus is
// dropped. The loader itself stays usable.
TEST_F(LoaderTest, MissingExportClearsAndFreesEverythingThenStartsANewBus)
{
    CPlatSvrMgr loader(m_strDir);
    m_console.Clear();
    ASSERT_TRUE(loader.LoadSvr("TestSvcA.dll"));
    ASSERT_TRUE(loader.LoadSvr("TestSvcB.dll"));
    ASSERT_TRUE(IsLoaded(Path("TestSvcA.so")));
    EXPECT_FALSE(loader.LoadSvr("TestNoClear.dll"));
    const std::string strOut = m_console.Text();
    EXPECT_NE(std::string::npos, strOut.find("----End TestSvcA-----")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("----End TestSvcB-----")) << strOut;
    // The rejected module must not have been started, so it prints no start line.
    EXPECT_EQ(std::string::npos, strOut.find("-----Run TestNoClear")) << strOut;
    EXPECT_TRUE(Logged("GetProcAddress CheckModule or LoadImplObjects failed:")) << LogText();

    EXPECT_TRUE(loader.Modules().isEmpty());
    EXPECT_FALSE(loader.HasSvrBus());
    // These hold only if the loader has given back each handle it took; one left open would keep
    // its library in the process.
    EXPECT_FALSE(IsLoaded(Path("TestSvcA.so")));
    EXPECT_FALSE(IsLoaded(Path("TestSvcB.so")));
    EXPECT_FALSE(IsLoaded(Path("TestNoClear.so")));

    // The next module goes into a new, empty bus, and its statics start afresh.
    ASSERT_TRUE(loader.LoadSvr("TestSvcB.dll"));
    SvrBusContext* pContext = loader.GetSvrBus()->GetContext();
    // A count of 1 and not 2 shows that B was really unloaded, since its static counter would
    // otherwise have gone on from the first load.
    EXPECT_EQ(1, Foundation::CallBusMethod<int>(pContext, "SvcB", "CreatorRuns", -1));
    // No SvcA is registered in the new bus, so the fallback value comes back.
    EXPECT_EQ(-1L, Foundation::CallBusMethod<long>(pContext, "SvcA", "Pings", -1L));
    EXPECT_TRUE(pContext->GetObject("SvcA").empty());
    EXPECT_EQ(-1L, Foundation::CallBusMethod<long>(pContext, "SvcB", "PingAndAdd", -1L, 1L)); // A is gone
}

TEST_F(LoaderTest, DestroyingTheLoaderClearsAndReleasesTheModules)
{
    m_console.Clear();
    {
        CPlatSvrMgr loader(m_strDir);
        ASSERT_TRUE(loader.LoadSvr("TestSvcA.dll"));
        ASSERT_TRUE(IsLoaded(Path("TestSvcA.so")));
    }
    // The whole text is compared, so the end line has to appear exactly once and after the start
    // line.
    EXPECT_EQ("-----Run TestSvcA------\n----End TestSvcA-----\n", m_console.Text());
    EXPECT_FALSE(IsLoaded(Path("TestSvcA.so")));
}

TEST_F(LoaderTest, LoadSvrListFollowsTheList)
{
    CPlatSvrMgr loader(m_strDir);
    // An empty list counts as a failure, not as nothing to do.
    EXPECT_FALSE(loader.LoadSvrList(QStringList()));
    EXPECT_TRUE(Logged("strSvrNameList is empty!"));
    // Names with and without a suffix can be mixed in one list.
    EXPECT_TRUE(loader.LoadSvrList({"TestSvcA", "TestSvcB.dll"}));
    EXPECT_EQ(2, loader.Modules().size());
    EXPECT_FALSE(loader.LoadSvrList({"Missing.dll"}));
    // A second loader may exist beside the first. This one finds no folder, so it refuses the list
    // before it creates a bus.
    CPlatSvrMgr nowhere(m_strDir + "/nowhere");
    EXPECT_FALSE(nowhere.LoadSvrList({"TestSvcA"}));
    EXPECT_FALSE(nowhere.HasSvrBus());
}

TEST_F(LoaderTest, LoadSvrXmlFollowsTheFile)
{
    const QString strXml = Path("Modules.xml");
    QFile file(strXml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The element name is only a label; the path attribute names the file. Only the first element
    // should load: the second is disabled and the third has no path.
    file.write(QString("<Modules>\n"
                       "  <TestSvcA.dll enable=\"1\" path=\"%1/TestSvcA.dll\"/>\n"
                       "  <TestSvcB.dll enable=\"0\" path=\"%1/TestSvcB.dll\"/>\n"
                       "  <NoPath enable=\"1\"/>\n"
                       "</Modules>\n")
                   .arg(m_strDir)
                   .toUtf8());
    // Closing writes the buffered text out, so that the loader can read the complete file.
    file.close();

    CPlatSvrMgr loader(m_strDir);
    m_console.Clear();
    // Skipped elements do not make the result false; only an enabled module that fails to load
    // does.
    EXPECT_TRUE(loader.LoadSvrXml(strXml));
    EXPECT_EQ("-----Run TestSvcA------\n", m_console.Text());
    ASSERT_EQ(1, loader.Modules().size());
    EXPECT_EQ(QString("TestSvcA.so"), loader.Modules()[0].strFileName);
    EXPECT_TRUE(Logged("Load Svr " + Path("TestSvcA.so").toStdString() + " success")) << LogText();

    // Loading the same list again refuses the module already loaded.
    EXPECT_FALSE(loader.LoadSvrXml(strXml));
    EXPECT_TRUE(Logged("Load Svr " + Path("TestSvcA.so").toStdString() + " failed Error:")) << LogText();
    // The refusal leaves the module from the first pass loaded.
    EXPECT_EQ(1, loader.Modules().size());

    QFile broken(Path("Broken.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The inner element is never closed, so the document is not well-formed and no module is taken
    // from it.
    broken.write("<Modules><unclosed></Modules>");
    broken.close();
    EXPECT_FALSE(loader.LoadSvrXml(Path("Broken.xml")));
    EXPECT_TRUE(Logged("Load Failed :" + Path("Broken.xml").toStdString()));
    EXPECT_FALSE(loader.LoadSvrXml(Path("Absent.xml")));
}

namespace {

// A module list and what loading it must do. "%1" in the list is the module
// directory.
struct ModuleListCase {
    // Also serves as the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* what;
    const char* list;
    bool result;
    // Also the number of modules expected in the loader's list afterwards.
    int runsOfA;            // how often TestSvcA's creators ran
    const char* loggedLine; // a line the loader must log
};

// Prints the short name in GoogleTest's messages in place of the bytes of the struct.
void PrintTo(const ModuleListCase& c, std::ostream* os)
{
    *os << c.what;
}

// LoaderTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LoadSvrXmlTest : public LoaderTest, public ::testing::WithParamInterface<ModuleListCase> {
protected:
    // replace leaves a text without "%1" as it is, where QString::arg would print a warning. Some
    // of the expected log lines have no folder in them.
    QString WithDir(const char* text) const { return QString(text).replace("%1", m_strDir); }
};

TEST_P(LoadSvrXmlTest, LoadsEachFileOnceAndLogsWhatItSkips)
{
    const ModuleListCase& c = GetParam();
    // Another name for TestSvcA's file.
    ASSERT_TRUE(QFile::link(Path("TestSvcA.so"), Path("Alias.so")));
    const QString strXml = Path("Modules.xml");
    QFile file(strXml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("<Modules>\n" + WithDir(c.list) + "</Modules>\n").toUtf8());
    file.close();

    CPlatSvrMgr loader(m_strDir);
    m_console.Clear();
    // A refused duplicate makes the whole result false, although the module loaded before it
    // stays.
    EXPECT_EQ(c.result, loader.LoadSvrXml(strXml));
    const std::string strOut = m_console.Text();
    size_t nRuns = 0;
    // Counts the start lines by searching on from one character past each match.
    for (size_t pos = strOut.find("-----Run TestSvcA"); pos != std::string::npos;
         pos = strOut.find("-----Run TestSvcA", pos + 1))
        ++nRuns;
    EXPECT_EQ(static_cast<size_t>(c.runsOfA), nRuns) << strOut;
    // When nothing was loaded there is no SvcA to ask.
    if (c.runsOfA > 0) {
        const auto contexts = Foundation::CallBusMethod<std::vector<unsigned long long>>(
            loader.GetSvrBus()->GetContext(), "SvcA", "CreatorContexts", std::vector<unsigned long long>());
        // TestSvcA registers two creators; each ran once per load.
        EXPECT_EQ(2u * static_cast<size_t>(c.runsOfA), contexts.size());
    }
    EXPECT_EQ(c.runsOfA, loader.Modules().size());
    EXPECT_TRUE(Logged(WithDir(c.loggedLine).toStdString())) << LogText();
}

// The rows with two elements show that a module is identified by its file and not by its label:
// the same path under another element name is refused, and so is a link with a different file
// name. The last two rows show that attributes are found by name, so a list with other names is
// skipped even when the values stand in the usual order.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSvrXmlTest,
    ::testing::Values(ModuleListCase{"attributesInAnyOrder", "<TestSvcA.dll path=\"%1/TestSvcA.dll\" enable=\"1\"/>\n",
                                     true, 1, "Load Svr %1/TestSvcA.so success"},
                      ModuleListCase{"otherAttributesIgnored",
                                     "<TestSvcA.dll note=\"main\" enable=\"1\" path=\"%1/TestSvcA.dll\"/>\n", true, 1,
                                     "Load Svr %1/TestSvcA.so success"},
                      ModuleListCase{"twoNamesForOneFile",
                                     "<TestSvcA.dll enable=\"1\" path=\"%1/TestSvcA.dll\"/>\n"
                                     "<Other.dll enable=\"1\" path=\"%1/TestSvcA.dll\"/>\n",
                                     false, 1, "%1/TestSvcA.so is already exist!!!"},
                      ModuleListCase{"aLinkToALoadedFile",
                                     "<TestSvcA.dll enable=\"1\" path=\"%1/TestSvcA.dll\"/>\n"
                                     "<Alias.dll enable=\"1\" path=\"%1/Alias.dll\"/>\n",
                                     false, 1, "%1/Alias.so is already exist!!!"},
                      ModuleListCase{"disabledElementIsLogged",
                                     "<TestSvcA.dll enable=\"0\" path=\"%1/TestSvcA.dll\"/>\n", true, 0,
                                     "Load Svr TestSvcA.dll skipped: enable=\"0\""},
                      ModuleListCase{"elementWithoutPathIsLogged", "<TestSvcA.dll enable=\"1\"/>\n", true, 0,
                                     "Load Svr TestSvcA.dll skipped: no \"enable\" or no \"path\" attribute"},
                      ModuleListCase{"positionalAttributesAreNotGuessed",
                                     "<TestSvcA.dll a=\"1\" b=\"%1/TestSvcA.dll\"/>\n", true, 0,
                                     "Load Svr TestSvcA.dll skipped: no \"enable\" or no \"path\" attribute"}),
    [](const ::testing::TestParamInfo<ModuleListCase>& info) { return std::string(info.param.what); });

} // namespace
