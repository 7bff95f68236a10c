/*
 * Sets up decoders, a video-wall platform and, on demand, a room controller, and runs the home
 * page's pre-plans against them. Area or AreaOver writes the plan file and opens the dialog over
 * it, Run double-clicks a card and waits for the run to end, and the remaining helpers read back
 * what changed in the simulated devices, the controller's requests, the operator log and the file.
 * Run needs an area opened first, and ControlledScenes sees requests only once LoginController has
 * created the controller.
 */
#include "HomePlansWorld.h"

#include "MainPage/MainPrePlan/MainPlanText.h"
#include "MainPage/MainPrePlan/MainPrePlanDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanItem.h"
#include "MainPage/MainPrePlan/MainPrePlanPage.h"

#include <MessageBoxScript.h>
#include <chronica/QOperatorDB.h>
#include <services/devicemgr/IDevice.h>
#include <simworld/SimControl.h>

#include <SanitizerSlowdown.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using velmora::sim::SimControl;

namespace {

// The room-equipment client's waits run at the scale CTest gives
// (VELMORA_CLIMOLINK_TIME_SCALE=0.1: an answer is awaited 500 ms); under a
// sanitizer they are lengthened as every other wait of the tests is. Set
// before the program's first use of the client, which reads it once.
[[maybe_unused]] const bool g_climolinkScaled = [] {
    // Evaluated for its side effect during static initialisation. A variable that is unset or not
    // a number is left as it is; 0.1 with a slowdown of 4 would become 0.4.
    const QByteArray given = qgetenv("VELMORA_CLIMOLINK_TIME_SCALE");
    bool ok = false;
    const double scale = given.toDouble(&ok);
    if (ok && kSanitizerSlowdown > 1)
        qputenv("VELMORA_CLIMOLINK_TIME_SCALE", QByteArray::number(scale * kSanitizerSlowdown));
    return ok;
}();

// A bare JSON member without surrounding braces or commas; the text around it in WorldText has to
// supply them.
const char kDecoderUser[] = "\"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]";

std::string Output(int channel, bool powered)
{
    return "{\"channel\": " + std::to_string(channel) + ", \"powered\": " + (powered ? "true" : "false") + "}";
}

} // namespace

// Walls are addressed by position in their decoder: on the first decoder 0 is Hall and 1 is Lobby.
// Control ids run from 1 to 4 without repeating across the decoders, so an id names one collection
// even though "Day" exists twice. The platform's id "city" and its wall id 3 are also written into
// PlatformTask and must change together with it.
std::string HomePlansWorld::WorldText()
{
    return std::string("{\"decoders\": [") +
           "{\"id\": \"10.4.0.1\", \"ip\": \"10.4.0.1\", \"port\": 37777, \"vendorType\": 26, " + kDecoderUser +
           ", \"walls\": ["
           "{\"name\": \"Hall\", \"blocks\": [{\"id\": \"hall-a\", \"rect\": [0, 0, 1, 0], \"outputs\": [" +
           Output(0, true) + ", " + Output(1, false) +
           "]}], \"collections\": [{\"name\": \"Day\", \"controlId\": \"1\", \"type\": 1}, "
           "{\"name\": \"Night\", \"controlId\": \"2\", \"type\": 1}]}, "
           "{\"name\": \"Lobby\", \"disabled\": true, \"blocks\": [{\"id\": \"lobby-a\", \"rect\": [0, 0, 0, 0], "
           "\"outputs\": [" +
           Output(2, true) +
           "]}], \"collections\": [{\"name\": \"Late\", \"controlId\": \"3\", \"type\": 1}]}]}, "
           "{\"id\": \"10.4.0.2\", \"ip\": \"10.4.0.2\", \"port\": 37777, \"vendorType\": 26, " +
           kDecoderUser +
           ", \"walls\": [{\"name\": \"Side\", \"blocks\": [{\"id\": \"side-a\", \"rect\": [0, 0, 0, 0], "
           "\"outputs\": [" +
           Output(0, true) +
           "]}], \"collections\": [{\"name\": \"Day\", \"controlId\": \"4\", \"type\": 1}]}]}], "
           "\"platforms\": [{\"id\": \"city\", \"ip\": \"10.4.0.50\", \"port\": 443, \"serverType\": 1, "
           "\"users\": [{\"name\": \"system\", \"password\": \"platform123\"}], "
           "\"walls\": [{\"id\": 3, \"name\": \"City\", \"state\": 1, \"screens\": [{\"code\": \"S1\", \"id\": 1, "
           "\"name\": \"One\", \"rect\": [0, 0, 1920, 1080], \"outputs\": [{\"id\": 101}]}], "
           "\"tasks\": [{\"id\": 7, \"name\": \"Patrol\", \"screens\": [{\"id\": 1, \"windows\": []}]}, "
           "{\"id\": 8, \"name\": \"Alarm\", \"screens\": [{\"id\": 1, \"windows\": []}]}]}]}]}";
}

void HomePlansWorld::SetUp()
{
    ASSERT_TRUE(m_dataDir.isValid());
    // The variable is redirected before the database is opened and before the base fixture starts,
    // so whatever reads it from here on gets the temporary directory. The old value is kept for
    // TearDown.
    m_savedUserDir = qgetenv("VELMORA_USER_DIR");
    qputenv("VELMORA_USER_DIR", m_dataDir.path().toUtf8());
    ASSERT_TRUE(QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "Velmora"));
    ASSERT_TRUE(QOperatorDB::GetInstance()->createTable());
    PanolinkFixture::SetUp();
}

void HomePlansWorld::TearDown()
{
    // The dialog was built on the base fixture's context, so it goes before that fixture is torn
    // down. The controller goes last, so it can still answer while the devices are being shut
    // down.
    m_area.reset();
    QOperatorDB::GetInstance()->closeDataBase();
    qputenv("VELMORA_USER_DIR", m_savedUserDir);
    PanolinkFixture::TearDown();
    m_controller.reset();
}

long HomePlansWorld::LoginController()
{
    // Created at the first login and reused afterwards, so the requests of several logins gather
    // in one controller.
    if (!m_controller) {
        m_controller.reset(new AmbixSim::FakeController);
        EXPECT_TRUE(m_controller->Start());
    }
    const long id = m_devices->LoginDevice("room", "127.0.0.1", static_cast<unsigned short>(m_controller->Port()), "",
                                           "", 2);
    EXPECT_GT(id, 0) << "login to the controller";
    Settle();
    return id;
}

void HomePlansWorld::Logout(long deviceId)
{
    const std::shared_ptr<DeviceMgr::IDevice> device = Device(deviceId);
    // Leaves the method when the device is not found, so the null pointer is not used below.
    ASSERT_TRUE(device);
    EXPECT_TRUE(m_devices->LogoutDevice(device->GetUniqueId()));
    Settle();
}

std::shared_ptr<DeviceMgr::IDevice> HomePlansWorld::Device(long deviceId)
{
    return m_devices->FindDevice(deviceId).lock();
}

QJsonObject HomePlansWorld::Wall(const std::string& decoderId, int wall)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson(decoderId)));
    // Qt answers a missing key or an index past the end with an empty value, so an unknown wall
    // gives an empty object, and Power and Collection then return empty strings instead of
    // crashing.
    return doc.object().value("walls").toArray().at(wall).toObject();
}

QString HomePlansWorld::Power(const std::string& decoderId, int wall)
{
    QString power;
    // One digit per output, in block order: Hall as written in WorldText reads "10", its first
    // output powered and its second not.
    for (const QJsonValue& block : Wall(decoderId, wall).value("blocks").toArray())
        for (const QJsonValue& output : block.toObject().value("outputs").toArray())
            power += output.toObject().value("powered").toBool() ? "1" : "0";
    return power;
}

QString HomePlansWorld::Collection(const std::string& decoderId, int wall)
{
    return Wall(decoderId, wall).value("currentCollection").toString();
}

int HomePlansWorld::PlatformTask()
{
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::platformWallsJson("city")));
    for (const QJsonValue& wall : doc.object().value("walls").toArray()) {
        // A wall that is present but has no task number gives 0, while -100 below means that wall
        // 3 was not found at all.
        if (wall.toObject().value("id").toInt() == 3)
            return wall.toObject().value("showing").toObject().value("task").toInt();
    }
    return -100;
}

std::string HomePlansWorld::Step(const std::string& deviceId, const std::string& type, const std::string& state)
{
    // The arguments go in unescaped, so they must not contain characters that have a meaning in
    // XML.
    return "<Device><DeviceID>" + deviceId + "</DeviceID><Type>" + type + "</Type><DelayTime>0</DelayTime><State>" +
           state + "</State></Device>";
}

std::vector<std::string> HomePlansWorld::ControlledScenes() const
{
    std::vector<std::string> ids;
    if (!m_controller)
        return ids;
    // Takes the text up to the next tag, and only the first match is used: a request that holds
    // several device ids is listed by its first.
    static const QRegularExpression sceneId("<DeviceID>([^<]*)</DeviceID>");
    for (const AmbixSim::SeenRequest& request : m_controller->Requests()) {
        if (request.action != "Control" || request.body.find("SceneMode") == std::string::npos)
            continue;
        const QRegularExpressionMatch m = sceneId.match(QString::fromStdString(request.body));
        // A request without an id still adds an empty string, so the list keeps one entry per
        // scene request and its length can be compared.
        ids.push_back(m.hasMatch() ? m.captured(1).toStdString() : std::string());
    }
    return ids;
}

CMainPrePlanDlg* HomePlansWorld::Area(const QVector<MainPlanInfo>& plans, QSize size)
{
    return AreaOver(PrintMainPlans(plans), size);
}

// Takes raw bytes, so a test can also supply files that PrintMainPlans would not write. The dialog
// stays owned by the fixture, and the pointer from an earlier call is dead once this one has
// replaced it.
CMainPrePlanDlg* HomePlansWorld::AreaOver(const QByteArray& fileBytes, QSize size)
{
    QFile file(m_dataDir.filePath("MainPagePrePlan.xml"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fileBytes);
    // Closing flushes the bytes to disk before the dialog is built and can read them.
    file.close();
    m_area.reset(new CMainPrePlanDlg(Context()));
    m_area->resize(size);
    m_area->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_area.get()));
    return m_area.get();
}

QStringList HomePlansWorld::Run(const QString& name)
{
    // In place before the double click, so that a box opened by the run is already covered.
    TestSupport::MessageBoxScript boxes;
    // Every card with that name is clicked. If none has it, nothing is started here and the wait
    // below ends at once when no run is under way.
    for (MainPrePlanItem* card : m_area->page()->items()) {
        if (card->planInfo().mainPlanName == name)
            QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    }
    // The run is made on the bus's pool; its box comes from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_area->isRunning(); }, 30000)) << "the run did not end";
    QStringList seen;
    for (const TestSupport::SeenMessageBox& r : boxes.Boxes())
        seen << r.title + ": " + r.text;
    return seen;
}

QStringList HomePlansWorld::OperatorRows()
{
    std::vector<tagOperatorLog> rows;
    // Compared as text, these bounds enclose any time that begins with a four-digit year, so the
    // query is not narrowed by date.
    QOperatorDB::GetInstance()->queryTable("0000", "9999", E_LOG_OPERATOR, rows);
    QStringList texts;
    for (const tagOperatorLog& row : rows)
        texts << QString::fromLocal8Bit(row.content);
    return texts;
}

QByteArray HomePlansWorld::FileBytes() const
{
    QFile file(m_dataDir.filePath("MainPagePrePlan.xml"));
    // A missing file and an empty one both give an empty array; callers cannot tell them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
