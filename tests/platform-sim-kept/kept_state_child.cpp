// A client of the simulated devices in a process of its own, so that a test
// can end and start the world as a restart does:
//   kept_state_child save <plan>       stores the hall's first wall as a plan and ends
//   kept_state_child save-and-die <plan>  the same, then dies without ending the world
//                                      once the kept state holds the plan
//   kept_state_child plans             prints the plans of the hall's first wall
//   kept_state_child peak              the same, then "peak <bytes>": the highest
//                                      resident set of the process
//   kept_state_child write <case>      makes the writes of a case through the
//                                      device SDK, printing "accepted" or
//                                      "refused" for each (cases: WriteCase)
//   kept_state_child walls             prints the hall's walls as JSON
//   kept_state_child plans-unread open|read  the same as plans, the first open
//                                      (or read) of the kept state failing
//   kept_state_child open <ip> <block> opens a window on the block of the
//                                      decoder at ip, printing "accepted" or
//                                      "refused"
//   kept_state_child windows <decoder> <block>...  prints how many windows
//                                      each block of each decoder (by id) shows
//   kept_state_child save-and-read-at-end <plan>  stores the plan, ends, and
//                                      reads the wall's plans again once every
//                                      static destructor ran, as a pool task
//                                      still running then does; prints each
//                                      as "at the end <plan>"
// The world is the start-up world (VELMORA_SIM_WORLD), its state kept in
// VELMORA_USER_DIR.
#include "PeakResident.h"

#include <IoFaults.h>
#include <SizedRecord.h>

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

long Login(const char* ip)
{
    if (!VQNET_Init(nullptr, nullptr))
        return 0;
    return VQNET_Login(ip, 37777, "admin", "admin123", nullptr, nullptr);
}

long LoginHall()
{
    return Login("192.168.10.21");
}

bool OpenWindow(long login, const char* block)
{
    auto in = sizedRecord<VQ_IN_SPLIT_OPEN_WINDOWS>();
    VQ_RECT rect{0, 0, 4096, 4096};
    in.pszCompositeID = block;
    in.nWindowNum = 1;
    in.pRects = &rect;
    VQ_SPLIT_WINDOW_INFO info;
    auto out = sizedRecord<VQ_OUT_SPLIT_OPEN_WINDOWS>();
    out.pWindows = &info;
    out.nMaxWindowCount = 1;
    return VQNET_OperateSplit(login, VQ_SPLIT_OPERATE_OPEN_WINDOWS, &in, &out, 5000) == 1 && out.nRetWindowCount == 1;
}

// The windows the block of the decoder shows; -1 when there is no such block.
int WindowCount(const char* decoder, const char* block)
{
    const QJsonObject walls =
        QJsonDocument::fromJson(QByteArray::fromStdString(velmora::sim::SimControl::wallsJson(decoder))).object();
    for (const QJsonValue& wall : walls.value("walls").toArray())
        for (const QJsonValue& b : wall.toObject().value("blocks").toArray())
            if (b.toObject().value("id").toString() == QLatin1String(block))
                return b.toObject().value("windows").toArray().size();
    return -1;
}

// The one kept state in the data directory.
std::string KeptStatePath()
{
    const QDir folder(QString::fromLocal8Bit(qgetenv("VELMORA_USER_DIR")) + "/SimulatedDevices");
    const QStringList states = folder.entryList({"*.json"}, QDir::Files);
    return states.size() == 1 ? QFile::encodeName(folder.filePath(states.front())).toStdString() : std::string();
}

void PrintPlans(bool peak)
{
    const QJsonObject walls =
        QJsonDocument::fromJson(QByteArray::fromStdString(velmora::sim::SimControl::wallsJson("decoder-hall")))
            .object();
    for (const QJsonValue& plan : walls.value("walls").toArray().at(0).toObject().value("collections").toArray())
        std::printf("%s\n", plan.toObject().value("name").toString().toUtf8().constData());
    if (peak)
        std::printf("peak %lld\n", static_cast<long long>(PeakResident::Bytes()));
}

bool SavePlan(long login, const char* name)
{
    VQ_IN_SAVE_COLLECTION in;
    std::memset(static_cast<void*>(&in), 0, sizeof in);
    in.dwSize = sizeof in;
    in.nWallID = 0;
    in.pszName = name;
    in.nType = 1;
    return VQNET_SaveMonitorWallCollection(login, &in, nullptr, 5000) == 1;
}

bool SavePlan(const char* name)
{
    const long login = LoginHall();
    return login != 0 && SavePlan(login, name);
}

// The hall's lower-left block: output channel 2, windows 0 to 3.
constexpr int kBlockChannel = 2;

VQ_SPLIT_SOURCE Source(const char* ip, int channel)
{
    VQ_SPLIT_SOURCE s = sizedRecord<VQ_SPLIT_SOURCE>();
    s.bEnable = 1;
    std::strncpy(s.szIp, ip, sizeof s.szIp - 1);
    s.nPort = 37777;
    s.nChannelID = channel;
    s.nRemoteChannelID = channel;
    return s;
}

// Every text of the source as long as the device keeps it.
VQ_SPLIT_SOURCE LongSource(int channel)
{
    VQ_SPLIT_SOURCE s = Source("192.168.10.31", channel);
    std::memset(s.szDeviceName, 'd', 63);
    std::memset(s.szUser, 'u', 31);
    std::memset(s.szPassword, 'p', 31);
    return s;
}

bool SetTour(long login, int window, const std::vector<VQ_SPLIT_SOURCE>& sources)
{
    VQ_IN_SPLIT_SET_TOUR_SOURCE in = sizedRecord<VQ_IN_SPLIT_SET_TOUR_SOURCE>();
    in.nChannel = kBlockChannel;
    in.nWindowID = window;
    in.pSources = sources.data();
    in.nSrcCount = static_cast<int>(sources.size());
    return VQNET_SetSplitTourSource(login, &in, nullptr, 5000) == 1;
}

// The writes of a case, each answer in order.
std::vector<bool> WriteCase(long login, const std::string& name)
{
    if (name == "scene-split-mode-7") {
        VQ_SPLIT_SCENE block = sizedRecord<VQ_SPLIT_SCENE>();
        std::strcpy(block.szCompositeID, "hall-bl");
        block.nSplitMode = 7;
        VQ_IN_MONITORWALL_SET_SCENE in = sizedRecord<VQ_IN_MONITORWALL_SET_SCENE>();
        in.stuScene.dwSize = sizeof in.stuScene;
        in.stuScene.pSplitScenes = &block;
        in.stuScene.nMaxSplitSceneCount = 1;
        in.stuScene.nRetSplitSceneCount = 1;
        return {VQNET_SetMonitorWallScene(login, &in, nullptr, 5000) == 1};
    }
    if (name == "background-off-300-byte-name") {
        const std::string file(300, 'b');
        VQ_IN_SPLIT_SET_BACKGROUND in = sizedRecord<VQ_IN_SPLIT_SET_BACKGROUND>();
        in.nChannel = kBlockChannel;
        in.bEnable = 0;
        in.pszFileName = file.c_str();
        return {VQNET_OperateSplit(login, VQ_SPLIT_OPERATE_SET_BACKGROUND, &in, nullptr, 5000) == 1};
    }
    if (name == "window-tour-of-257")
        return {SetTour(login, 0, std::vector<VQ_SPLIT_SOURCE>(257, Source("192.168.10.31", 0)))};
    if (name == "two-invalid-plan-names")
        return {SavePlan(login, "\xff"), SavePlan(login, "\xfe")};
    if (name == "invalid-name-growing-past-63")
        return {SavePlan(login, std::string(40, '\xff').c_str())};
    if (name == "plan-renamed-to-an-invalid-name") {
        const std::string invalid(40, '\xff');
        VQ_IN_RENAME_COLLECTION in = sizedRecord<VQ_IN_RENAME_COLLECTION>();
        in.pszName = "Night";
        in.pszNewName = invalid.c_str();
        return {SavePlan(login, "Night"), VQNET_RenameMonitorWallCollection(login, &in, nullptr, 5000) == 1};
    }
    if (name == "channel-title-of-200") {
        const std::string title = "{\"Name\": \"" + std::string(200, 't') + "\"}";
        int error = 0;
        if (VQNET_SetDevConfig(login, "ChannelTitle", 0, title.c_str(), static_cast<int>(title.size() + 1), &error,
                               nullptr, 5000) != 1)
            return {};
        const VQ_SPLIT_SOURCE own = Source("192.168.10.21", 0);
        return {VQNET_SetSplitSource(login, kBlockChannel, 0, &own, 1, 5000) == 1};
    }
    if (name == "upload-path-of-invalid-utf8") {
        QTemporaryFile picture;
        if (!picture.open() || picture.write("picture") != 7 || !picture.flush())
            return {};
        const QByteArray local = QFile::encodeName(picture.fileName());
        const std::string remote(120, '\xff');
        VQ_IN_UPLOAD_REMOTE_FILE in = sizedRecord<VQ_IN_UPLOAD_REMOTE_FILE>();
        in.pszFileSrc = local.constData();
        in.pszFileDst = remote.c_str();
        return {VQNET_UploadRemoteFile(login, &in, nullptr, 5000) == 1};
    }
    if (name == "tours-and-plans-past-16-mib") {
        std::vector<bool> answers;
        for (int window = 0; window < 4; ++window) {
            std::vector<VQ_SPLIT_SOURCE> tour;
            for (int i = 0; i < 256; ++i)
                tour.push_back(LongSource(i));
            answers.push_back(SetTour(login, window, tour));
        }
        // Until the first refusal: the plans after it would be refused alike.
        for (int plan = 0; plan < 64 && answers.back(); ++plan)
            answers.push_back(SavePlan(login, ("Large " + std::to_string(plan)).c_str()));
        return answers;
    }
    return {};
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

long g_login = 0;

// Registered before the world starts, so it runs after the world ended.
void ReadPlansAtTheEnd()
{
    std::vector<VQ_MONITORWALL_COLLECTION> collections(30);
    for (VQ_MONITORWALL_COLLECTION& c : collections)
        c.dwSize = sizeof c;
    VQ_IN_WALL_COLLECTIONS in = sizedRecord<VQ_IN_WALL_COLLECTIONS>();
    VQ_OUT_WALL_COLLECTIONS out = sizedRecord<VQ_OUT_WALL_COLLECTIONS>();
    out.pCollections = collections.data();
    out.nMaxCollectionsCount = static_cast<int>(collections.size());
    if (VQNET_GetMonitorWallCollections(g_login, &in, &out, 5000) == 1)
        for (int i = 0; i < out.nCollectionsCount; ++i)
            std::printf("at the end %.*s\n", static_cast<int>(sizeof collections[i].szName),
                        collections[i].szName);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "save-and-read-at-end")
        std::atexit(&ReadPlansAtTheEnd);
    QCoreApplication app(argc, argv);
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
    if (mode == "save-and-read-at-end" && argc == 3) {
        g_login = LoginHall();
        return g_login != 0 && SavePlan(g_login, argv[2]) ? 0 : 1;
    }
    if (mode == "write" && argc == 3) {
        const long login = LoginHall();
        const std::vector<bool> answers = login != 0 ? WriteCase(login, argv[2]) : std::vector<bool>();
        if (answers.empty()) {
            std::fprintf(stderr, "the case could not be written\n");
            return 1;
        }
        for (bool accepted : answers)
            std::printf("%s\n", accepted ? "accepted" : "refused");
        return 0;
    }
    if (mode == "walls" && argc == 2) {
        std::printf("%s\n", velmora::sim::SimControl::wallsJson("decoder-hall").c_str());
        return 0;
    }
    if ((mode == "plans" || mode == "peak") && argc == 2) {
        PrintPlans(mode == "peak");
        return 0;
    }
    if (mode == "plans-unread" && argc == 3) {
        const std::string state = KeptStatePath();
        if (state.empty()) {
            std::fprintf(stderr, "no kept state\n");
            return 1;
        }
        const testsupport::IoFault fault(
            std::string(argv[2]) == "open" ? testsupport::IoCall::Open : testsupport::IoCall::Read, state);
        PrintPlans(false);
        return fault.hit() ? 0 : 4;
    }
    if (mode == "open" && argc == 4) {
        const long login = Login(argv[2]);
        if (login == 0) {
            std::fprintf(stderr, "no login at %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", OpenWindow(login, argv[3]) ? "accepted" : "refused");
        return 0;
    }
    if (mode == "windows" && argc >= 4 && argc % 2 == 0) {
        for (int i = 2; i < argc; i += 2)
            std::printf("%d\n", WindowCount(argv[i], argv[i + 1]));
        return 0;
    }
    std::fprintf(stderr,
                 "usage: %s save <plan> | save-and-die <plan> | plans | peak | write <case> | walls | "
                 "plans-unread open|read | open <ip> <block> | windows <decoder> <block>... | "
                 "save-and-read-at-end <plan>\n",
                 argv[0]);
    return 2;
}
