// The README tells a newcomer which simulated devices to add (kind, address, port,
// login): every row of its table, added through the bus like the Add dialog does,
// must come online on the shipped worlds.
#include <NodolinkBusFixture.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const int kWaitMs = 15000; // bound of every wait; logins end far sooner

// One table row as parsed. A kind or port cell without a usable number ends up as 0, because
// toInt() returns 0 on failure, and user and password stay empty unless the login cell splits in
// two.
struct ReadmeDevice {
    QString name;
    int kind = -1;
    QString address;
    int port = 0;
    QString user, password;
};

// A file that cannot be opened reads as empty, so a wrong path shows up later as no rows or an
// empty JSON object.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows between the table's markers.
std::vector<ReadmeDevice> ReadmeTable()
{
    const QString readme = QString::fromUtf8(ReadFile(README_PATH));
    const int begin = readme.indexOf("<!-- simulated-devices: begin -->");
    const int end = readme.indexOf("<!-- simulated-devices: end -->");
    std::vector<ReadmeDevice> rows;
    // indexOf() gives -1 for a missing marker, so a lost begin, a lost end and swapped markers all
    // yield no rows, which the test's minimum row count turns into a failure.
    if (begin < 0 || end < begin)
        return rows;
    const QStringList lines = readme.mid(begin, end - begin).split('\n');
    for (const QString& line : lines) {
        const QStringList cells = line.split('|');
        // A row of five columns splits into seven cells, since the outer bars leave an empty one
        // at each end. The size check comes first because it also guards the read of cells[1].
        if (cells.size() != 7 || line.startsWith("|---") || cells[1].trimmed() == "device")
            continue;
        ReadmeDevice d;
        d.name = cells[1].trimmed();
        // Takes the leading digits only, so a cell such as "5 (decoder)" gives 5.
        d.kind = QRegularExpression("^\\s*(\\d+)").match(cells[2]).captured(1).toInt();
        d.address = cells[3].trimmed();
        d.port = cells[4].trimmed().toInt();
        // "user / password"; a controller's "— (not asked)": the dialog has no such fields.
        const QStringList login = cells[5].split('/');
        if (login.size() == 2) {
            d.user = login.value(0).trimmed();
            d.password = login.value(1).trimmed();
        }
        rows.push_back(d);
    }
    return rows;
}

class ReadmeDevices : public NodolinkBusFixture {
protected:
    std::string WorldText() override
    {
        return ReadFile(qEnvironmentVariable("VELMORA_APP_DIR") + "/Config/default-world.json").toStdString();
    }
    void TearDown() override
    {
        // The bus fixture goes first, while the controller process is still running; the process
        // is then given up to five seconds to end.
        NodolinkBusFixture::TearDown();
        if (m_controller.state() != QProcess::NotRunning) {
            m_controller.terminate();
            m_controller.waitForFinished(5000);
        }
    }

    // Runs the shipped controller world on a free port (another run may hold the
    // shipped one); the port it listens on, or 0. Sets the shipped port.
    int StartShippedController(int* shippedPort)
    {
        const QString shipped = qEnvironmentVariable("VELMORA_APP_DIR") + "/Config/ambix-world.json";
        QJsonObject world = QJsonDocument::fromJson(ReadFile(shipped)).object();
        QJsonArray controllers = world.value("controllers").toArray();
        // The caller compares one shipped port with one row, so a world with any other number of
        // controllers counts as a failed start.
        if (controllers.size() != 1)
            return 0;
        QJsonObject controller = controllers.at(0).toObject();
        *shippedPort = controller.value("port").toInt();
        controller["port"] = 0;
        // The JSON values taken out above are copies, so the changed controller must be put back
        // into the array and the array into the world.
        controllers[0] = controller;
        world["controllers"] = controllers;
        QFile copy(m_dir.filePath("ambix-world.json"));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(QJsonDocument(world).toJson()) <= 0)
            return 0;
        // Closing flushes the text to disk before the process opens it.
        copy.close();
        m_controller.start(AMBIX_CONTROLLER, {copy.fileName()});
        QByteArray out;
        // Output may arrive in pieces, so it is gathered until a whole line is there. Each pass
        // counts as 50 ms even if data came sooner: at most 300 passes.
        for (int waited = 0; !out.contains('\n') && waited < kWaitMs; waited += 50)
            if (m_controller.waitForReadyRead(50))
                out += m_controller.readAllStandardOutput();
        // Without a match the captured text is empty and toInt() makes it 0, the failure value.
        return QRegularExpression("on 127\\.0\\.0\\.1:(\\d+) ").match(QString::fromUtf8(out)).captured(1).toInt();
    }

    // Declared before m_controller and so destroyed after it: the directory with the world copy
    // outlives the process object.
    QTemporaryDir m_dir;
    QProcess m_controller;
};

TEST_F(ReadmeDevices, EveryListedDeviceAddedThroughTheBusComesOnline)
{
    const std::vector<ReadmeDevice> rows = ReadmeTable();
    ASSERT_GE(rows.size(), 6u) << "the README's table of simulated devices is missing or short";
    for (const ReadmeDevice& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        int port = row.port;
        if (row.kind == DeviceMgr::DEVICE_KIND_AMBIX) {
            int shippedPort = 0;
            port = StartShippedController(&shippedPort);
            ASSERT_GT(port, 0) << "ambix-controller did not start";
            EXPECT_EQ(row.port, shippedPort) << "the README names another port than the shipped controller world";
        }
        const long long id = AddDeviceAndWait(
            row.address.toStdString(), port, row.user.toStdString(), row.password.toStdString(), row.kind, kWaitMs,
            [](long long uniqueId, const std::vector<std::string>& events) {
                // The space after the id matters: "org u7 on=1" must not match an event of device
                // 70. Only the start of the event is compared, so further fields may follow.
                const std::string online = "org u" + std::to_string(uniqueId) + " on=1";
                return std::any_of(events.begin(), events.end(),
                                   [&](const std::string& t) { return t.compare(0, online.size(), online) == 0; });
            });
        ASSERT_GT(id, 0);
        EXPECT_TRUE(Record(id).online) << row.address.toStdString() << ":" << port;
    }
}

} // namespace
