// A client of the simulated devices in a process of its own, so that a test
// can end and start the world as a restart does:
//   kept_state_child save <plan>       stores the hall's first wall as a plan and ends
//   kept_state_child save-and-die <plan>  the same, then dies without ending the world
//                                      once the kept state holds the plan
//   kept_state_child plans             prints the plans of the hall's first wall
//   kept_state_child peak              the same, then "peak <bytes>": the highest
//                                      resident set of the process
// The world is the start-up world (VELMORA_SIM_WORLD), its state kept in
// VELMORA_USER_DIR.
#include "PeakResident.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool SavePlan(const char* name)
{
    if (!VQNET_Init(nullptr, nullptr))
        return false;
    const long login = VQNET_Login("192.168.10.21", 37777, "admin", "admin123", nullptr, nullptr);
    if (login == 0)
        return false;
    VQ_IN_SAVE_COLLECTION in;
    std::memset(static_cast<void*>(&in), 0, sizeof in);
    in.dwSize = sizeof in;
    in.nWallID = 0;
    in.pszName = name;
    in.nType = 1;
    return VQNET_SaveMonitorWallCollection(login, &in, nullptr, 5000) == 1;
}

// Whether a kept state in the data directory names the plan.
bool Kept(const char* name)
{
    const QDir folder(QString::fromLocal8Bit(qgetenv("VELMORA_USER_DIR")) + "/SimulatedDevices");
    for (const QString& file : folder.entryList({"*.json"}, QDir::Files)) {
        QFile state(folder.filePath(file));
        if (state.open(QIODevice::ReadOnly) && state.readAll().contains(QByteArray("\"") + name + "\""))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "save" || mode == "save-and-die") && argc == 3) {
        if (!SavePlan(argv[2])) {
            std::fprintf(stderr, "the plan could not be saved\n");
            return 1;
        }
        if (mode == "save")
            return 0;
        // Bounded: the world writes a tenth of a second after the change.
        for (int waited = 0; waited < 10000 && !Kept(argv[2]); waited += 20)
            QThread::msleep(20);
        std::fflush(stdout);
        _exit(Kept(argv[2]) ? 0 : 3);
    }
    if ((mode == "plans" || mode == "peak") && argc == 2) {
        const QJsonObject walls =
            QJsonDocument::fromJson(QByteArray::fromStdString(velmora::sim::SimControl::wallsJson("decoder-hall")))
                .object();
        for (const QJsonValue& plan :
             walls.value("walls").toArray().at(0).toObject().value("collections").toArray())
            std::printf("%s\n", plan.toObject().value("name").toString().toUtf8().constData());
        if (mode == "peak")
            std::printf("peak %lld\n", static_cast<long long>(PeakResident::Bytes()));
        return 0;
    }
    std::fprintf(stderr, "usage: %s save <plan> | save-and-die <plan> | plans | peak\n", argv[0]);
    return 2;
}
