/*
 * Turns a stored pre-plan, which names devices by address and walls, plans and scenes by name,
 * into calls on live devices. getAllOnlineDeviceObj fills two device maps; the listing methods
 * walk them and fill m_listed and m_ambixPlans; the enable methods look names up in those lists
 * and send the ids found there. The order matters: enabling before a listing finds nothing. The
 * readers and run copies meant for other threads carry their own copies of the maps, so a later
 * device listing here does not change what they work on. Devices are held weakly and locked only
 * while in use.
 */
#include "MainPrePlan.h"

#include <climolink/AmbixApi.h>
#include <foundation/Log.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IPrePlan.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <toolgrain/Util.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using DeviceMgr::IDevice;
using Panolink::IPrePlan;
using Panolink::ITVWall;

namespace {

// A text of a fixed field that a controller may have filled to the last byte.
QString FieldText(const char* field, std::size_t size)
{
    std::size_t length = 0;
    // The size is tested before the byte is read, so a full field is not read past its end. Four
    // bytes a, b, c, d give length 4 and "abcd"; a, b, 0, d give length 2 and "ab".
    while (length < size && field[length])
        ++length;
    return QString::fromLocal8Bit(field, static_cast<int>(length));
}

// A further kind of TV-wall device has to be added here, or getAllOnlineDeviceObj leaves it out of
// both maps without an error.
bool IsTvWallClass(int deviceClass)
{
    switch (deviceClass) {
    case DeviceMgr::DEVICE_CLASS_NVD:
    case DeviceMgr::DEVICE_CLASS_MATRIX:
    case DeviceMgr::DEVICE_CLASS_BIGSCREEN:
    case DeviceMgr::DEVICE_CLASS_TESSARO:
    case DeviceMgr::DEVICE_CLASS_NIMBRA:
        return true;
    default:
        return false;
    }
}

} // namespace

CMainPrePlan::CMainPrePlan(SvrBusContext* pContext) : m_pContext(pContext)
{
    // A constructor cannot return the text, so it is dropped. A module that could not be had stays
    // null, and haveWallModules or a later GetSDK call reports it.
    QString ignored;
    GetSDK(ignored);
}

CMainPrePlan::~CMainPrePlan()
{
    // The device manager is the one service object this class makes itself; the wall modules come
    // from the service and are not deleted here. A run copy holds null, and deleting null does
    // nothing.
    delete m_deviceMgr;
}

// Fetches just what is still null, so it can be called again after a failure and carries on where
// it stopped. The error text is written only on failure.
bool CMainPrePlan::GetSDK(QString& error)
{
    if (!m_deviceMgr) {
        m_deviceMgr = new (std::nothrow) DeviceMgr::SDKDeviceMgrSvr(m_pContext);
        if (!m_deviceMgr) {
            error = "New SDKDeviceMgrSvr failed";
            return false;
        }
    }
    SDKTvWallSvr tvWall(m_pContext);
    if (!m_tvwall) {
        // The cast gives null for a null module as well as for one without this interface, so the
        // single test below covers both.
        m_tvwall = dynamic_cast<ITVWall*>(tvWall.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
        if (!m_tvwall) {
            error = "Get tvwall sdk failed";
            return false;
        }
    }
    if (!m_prePlan) {
        m_prePlan = dynamic_cast<IPrePlan*>(tvWall.getFuncMdl(Panolink::SDK_FUNC_PREPLAN));
        if (!m_prePlan) {
            error = "Get preplanSDK failed";
            return false;
        }
    }
    return true;
}

// Rebuilds both maps. True means that the manager listed some device, not that one is usable: with
// three known devices, all offline, both maps end up empty and the result is still true.
bool CMainPrePlan::getAllOnlineDeviceObj(QString& error)
{
    if (!m_deviceMgr) {
        Foundation::Log(Foundation::LogLevel::Info, "m_deviceMgr is nullptr");
        return false;
    }
    // Emptied before the ids are asked for, so that an empty answer does not leave the devices of
    // an earlier listing behind.
    m_tvWallDevices.clear();
    m_ambixDevices.clear();
    const std::vector<long> ids = m_deviceMgr->GetAllDevices();
    if (ids.empty()) {
        error = tr("no Device online");
        return false;
    }
    for (long id : ids) {
        const std::weak_ptr<IDevice> weak = m_deviceMgr->FindDevice(id);
        const std::shared_ptr<IDevice> device = weak.lock();
        // A device may go away between the list of ids and this lookup; it is skipped and the
        // others are still sorted.
        if (!device) {
            Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] FindDevice return is null IDevice", __FILE__,
                            __LINE__);
            continue;
        }
        if (!device->IsOnline())
            continue;
        const int deviceClass = device->GetDeviceClass();
        // The address becomes the map key, and insert replaces an equal key: of two TV-wall
        // devices with one address, the later one stays. The weak pointer is stored, so a listing
        // does not keep a device alive.
        const QString ip = QString::fromLocal8Bit(device->GetIP());
        if (IsTvWallClass(deviceClass))
            m_tvWallDevices.insert(ip, weak);
        else if (deviceClass == DeviceMgr::DEVICE_CLASS_AMBIX)
            m_ambixDevices.insert(ip, weak);
    }
    return true;
}

QMap<QString, QString> CMainPrePlan::controllerNames() const
{
    QMap<QString, QString> names;
    // The maps are not updated when a device goes away, so each pointer is locked again here and
    // an expired one gives no name.
    for (auto it = m_ambixDevices.cbegin(); it != m_ambixDevices.cend(); ++it)
        if (const std::shared_ptr<IDevice> device = it.value().lock())
            names.insert(it.key(), QString::fromLocal8Bit(device->GetName()));
    return names;
}

bool CMainPrePlan::haveWallModules(QString& error) const
{
    if (m_tvwall && m_prePlan)
        return true;
    // With both modules missing the TV-wall text is given, matching GetSDK, which also stops at
    // that module first.
    error = !m_tvwall ? QStringLiteral("Get tvwall sdk failed") : QStringLiteral("Get preplanSDK failed");
    return false;
}

// Stops at the first device whose walls cannot be listed and keeps the ones before it: if the
// second of three fails, m_listed has one entry. Failed plans of a single wall do not stop it, as
// listDeviceWalls only notes such a wall.
bool CMainPrePlan::getAllTvWallPlanInfo(QString& error)
{
    m_listed.clear();
    m_planTree.clear();
    // The tree is marked as not made instead of being built here. runPlan looks names up in
    // m_listed directly and so does without the cost of building it.
    m_planTreeMade = false;
    return eachTvWallDevice(error, [this, &error](const QString& devIP, IDevice& device) {
        ListedTvWallDevice listed;
        listed.devIP = devIP;
        if (!listDeviceWalls(m_tvwall, m_prePlan, device, listed, error))
            return false;
        m_listed.push_back(std::move(listed));
        return true;
    });
}

template <typename Each>
bool CMainPrePlan::eachTvWallDevice(QString& error, Each each)
{
    if (!haveWallModules(error))
        return false;
    for (auto it = m_tvWallDevices.cbegin(); it != m_tvWallDevices.cend(); ++it) {
        // Locked only for its turn: a device gone by then is left out.
        const std::shared_ptr<IDevice> device = it.value().lock();
        // An expired device skips the callback and the walk goes on; only a callback that returns
        // false ends it. The lock keeps the device alive during the callback, which gets a plain
        // reference.
        if (device && !each(it.key(), *device))
            return false;
    }
    return true;
}

const TvWallPlanTree& CMainPrePlan::planTree()
{
    // The flag starts out true beside an empty tree, so a call before any listing returns that
    // empty tree. The result refers to the member, which the next listing clears; a caller that
    // needs it longer has to copy it.
    if (!m_planTreeMade) {
        for (const ListedTvWallDevice& device : m_listed)
            m_planTree.insert(device.devIP, PlanTreeDevice(device));
        m_planTreeMade = true;
    }
    return m_planTree;
}

// Static, with the modules passed in, so that the detached reader can use it without this object.
// Both modules must be non-null, as they are called unchecked; the callers test that with
// haveWallModules first.
bool CMainPrePlan::listDeviceWalls(Panolink::ITVWall* tvwall, Panolink::IPrePlan* prePlan, IDevice& device,
                                   ListedTvWallDevice& listed, QString& error)
{
    listed.deviceId = device.GetDeviceId();
    listed.walls.clear();
    listed.unreadWalls.clear();
    std::vector<Panolink::TvWallBaseInfo_t> walls;
    // Without the list of walls nothing can be told about the device, so this fails the whole
    // call, unlike a failed plan list below.
    if (tvwall->getAllTvWallBaseInfo(listed.deviceId, &walls) != 0) {
        error = tr("getAllTvWallBaseInfo failed");
        return false;
    }
    listed.walls.reserve(walls.size());
    // One answer list serves every wall: each answer is packed into the listing
    // and the list read into again.
    std::vector<Panolink::PrePlanBasicInfo_t> plans;
    // The walls are taken by non-const reference because their names are moved into the listing.
    // Of three walls, one read, one disabled and one whose plans fail, walls gets one entry,
    // unreadWalls gets two names, and the result is true.
    for (Panolink::TvWallBaseInfo_t& wall : walls) {
        // A wall left out is still named: what a plan keeps on it is kept.
        if (!wall.enabled) {
            listed.unreadWalls.push_back(std::move(wall.name));
            continue;
        }
        plans.clear();
        if (prePlan->syncGetPrePlanBasicInfos(listed.deviceId, wall.tvWallId, &plans) != 0) {
            // Logged before the name is moved away below; the other order would log a moved-from
            // string.
            Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] %s syncGetPrePlanBasicInfos failed", __FILE__,
                            __LINE__, wall.name.c_str());
            // The text is set although the call may still return true, so callers have to go by
            // the result and not by whether error holds a text.
            error = tr("syncGetPrePlanBasicInfos failed");
            listed.unreadWalls.push_back(std::move(wall.name));
            continue;
        }
        ListedTvWall listedWall;
        listedWall.name = std::move(wall.name);
        listedWall.tvWallId = wall.tvWallId;
        listedWall.planNumbers.reserve(plans.size());
        for (const Panolink::PrePlanBasicInfo_t& plan : plans)
            listedWall.addPlan(plan);
        listed.walls.push_back(std::move(listedWall));
    }
    return true;
}

// Asks the devices for no walls, which makes it much lighter than a full listing. The callback
// returns true for every device, so the one way to fail is a missing wall module.
bool CMainPrePlan::getAllTvWallDevices(TvWallPlanTree& out, QString& error)
{
    out.clear();
    const bool listed = eachTvWallDevice(error, [&out](const QString& devIP, IDevice& device) {
        TvWallDevInfo info;
        info.devIP = devIP;
        info.devName = QString::fromLocal8Bit(device.GetName());
        info.deviceId = device.GetDeviceId();
        info.wallsToRead = true;
        out.insert(info.devIP, info);
        return true;
    });
    if (listed)
        return true;
    Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] getAllTvWallDevices failed : %s", __FILE__, __LINE__,
                    error.toLocal8Bit().constData());
    return false;
}

// Makes a reader for this one call, so a direct read and a read on the pool follow the same path.
// m_listed and the plan tree are not touched.
bool CMainPrePlan::getTvWallDevicePlans(const QString& devIP, TvWallDevInfo& out, QString& error)
{
    return detachedTvWallReader()(devIP, out, error);
}

std::function<bool(const QString& devIP, TvWallDevInfo& out, QString& error)> CMainPrePlan::detachedTvWallReader() const
{
    // Whether the modules are there is settled now, when the reader is made. A reader made without
    // them keeps failing with this text even if GetSDK succeeds later.
    QString modulesError;
    const bool ready = haveWallModules(modulesError);
    // Captures copies and not this; the functions called inside are static. Capturing this would
    // tie the reader to the object's lifetime and let it read the map while another thread changes
    // it.
    return [devices = m_tvWallDevices, tvwall = m_tvwall, prePlan = m_prePlan, ready,
            modulesError](const QString& devIP, TvWallDevInfo& out, QString& error) {
        // Reset before anything can fail, so after a failure out holds just the address and no
        // walls of an earlier read.
        out = TvWallDevInfo();
        out.devIP = devIP;
        error = modulesError;
        const auto known = devices.constFind(devIP);
        // An address that was not listed and a device that has since gone both give null here and
        // are reported alike.
        const std::shared_ptr<IDevice> device = known == devices.cend() ? nullptr : known.value().lock();
        if (ready && !device)
            error = tr("TVwall Dev ") + devIP + tr(" can not find");
        if (ready && device) {
            ListedTvWallDevice listed;
            listed.devIP = devIP;
            if (listDeviceWalls(tvwall, prePlan, *device, listed, error)) {
                out = PlanTreeDevice(listed);
                return true;
            }
        }
        Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] getTvWallDevicePlans %s failed : %s", __FILE__,
                        __LINE__, devIP.toLocal8Bit().constData(), error.toLocal8Bit().constData());
        return false;
    };
}

Foundation::TaskPool* CMainPrePlan::taskPool() const
{
    return m_pContext ? m_pContext->pTaskPool : nullptr;
}

bool CMainPrePlan::listTvWallPlans(QString& error)
{
    if (getAllTvWallPlanInfo(error))
        return true;
    Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] getAllTvWallPlanInfo failed : %s", __FILE__, __LINE__,
                    error.toLocal8Bit().constData());
    return false;
}

// On failure out keeps what the caller had in it, because it is assigned only after a full
// listing.
bool CMainPrePlan::getAllTvWallPlanInfo(TvWallPlanTree& out, QString& error)
{
    if (!listTvWallPlans(error))
        return false;
    out = planTree();
    return true;
}

// Has no way to report failure: it is logged, and the tree then holds the devices listed before
// the one that failed.
const TvWallPlanTree& CMainPrePlan::getAllTvWallPlanInfo()
{
    QString error;
    listTvWallPlans(error);
    return planTree();
}

// Appends to scenes without clearing it, so that one list can collect several controllers; a
// caller that wants a single controller clears it first. Nothing is appended when the call fails.
bool CMainPrePlan::readControllerScenes(const QString& devIP, IDevice& device, QVector<AmbixPlanInfo>* scenes,
                                        QString& error)
{
    // About 100 KB: not on the stack.
    std::unique_ptr<tagAmbixSceneMode> request(new (std::nothrow) tagAmbixSceneMode);
    if (!request) {
        error = tr("get ambixPreplan failed");
        return false;
    }
    // Has to come before Mode is set, or it would wipe it. It also leaves Count at 0 should the
    // device answer without filling it in.
    std::memset(request.get(), 0, sizeof *request);
    request->Mode = "Get";
    if (device.ManagerSceneMode(request.get()) != 0) {
        error = tr("get ambixPreplan failed");
        Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] ManagerSceneMode failed", __FILE__, __LINE__);
        return false;
    }
    // The answer counts its scenes; never trust it past the array.
    int count = request->Count;
    // Bounds the loop on both sides: a Count of -1 becomes 0 and gives no scenes, and
    // AMBIX_MAX_SCENES + 5 becomes AMBIX_MAX_SCENES.
    count = count < 0 ? 0 : (count > AMBIX_MAX_SCENES ? AMBIX_MAX_SCENES : count);
    for (int i = 0; i < count; ++i) {
        const tagAmbixSceneItem& scene = request->Scenes[i];
        AmbixPlanInfo plan;
        plan.devIP = devIP;
        plan.planName = FieldText(scene.Name, sizeof scene.Name);
        plan.planId = FieldText(scene.ID, sizeof scene.ID);
        scenes->append(plan);
    }
    return true;
}

// A controller that has gone is left out, but one that is there and fails ends the listing, with
// the scenes of the earlier controllers kept in m_ambixPlans.
bool CMainPrePlan::getAllAMBIXPlanInfo(QString& error)
{
    m_ambixPlans.clear();
    for (auto it = m_ambixDevices.cbegin(); it != m_ambixDevices.cend(); ++it) {
        const std::shared_ptr<IDevice> device = it.value().lock();
        if (device && !readControllerScenes(it.key(), *device, &m_ambixPlans, error))
            return false;
    }
    return true;
}

SceneReader CMainPrePlan::detachedSceneReader() const
{
    // Only the map is captured, for the same reason as in detachedTvWallReader;
    // readControllerScenes is static and needs no wall module.
    return [controllers = m_ambixDevices](const QString& devIP, ControllerScenes& scenes, QString& error) {
        scenes.clear();
        const auto known = controllers.constFind(devIP);
        const std::shared_ptr<IDevice> device = known == controllers.cend() ? nullptr : known.value().lock();
        if (!device) {
            error = tr("AMBIX Dev ") + devIP + tr(" can not find");
            return false;
        }
        if (readControllerScenes(devIP, *device, &scenes, error))
            return true;
        Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] scene modes of %s failed : %s", __FILE__,
                        __LINE__, devIP.toLocal8Bit().constData(), error.toLocal8Bit().constData());
        return false;
    };
}

bool CMainPrePlan::listAmbixPlans(QString& error)
{
    if (getAllAMBIXPlanInfo(error))
        return true;
    Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] getAllAMBIXPlanInfo failed : %s", __FILE__, __LINE__,
                    error.toLocal8Bit().constData());
    return false;
}

bool CMainPrePlan::getAllAMBIXPlanInfo(QVector<AmbixPlanInfo>& out, QString& error)
{
    if (!listAmbixPlans(error))
        return false;
    out = m_ambixPlans;
    return true;
}

const QVector<AmbixPlanInfo>& CMainPrePlan::getAllAMBIXPlanInfo()
{
    QString error;
    listAmbixPlans(error);
    return m_ambixPlans;
}

std::shared_ptr<CMainPrePlan> CMainPrePlan::runCopy() const
{
    // No device manager of its own: the listing it runs on is this one's.
    std::shared_ptr<CMainPrePlan> copy(new CMainPrePlan(RunCopy()));
    // The listings of walls and scenes are not copied, so the copy finds no plan until runPlan has
    // listed them. Without a device manager it cannot renew these maps either; the original must
    // have listed its devices before the copy is made.
    copy->m_tvWallDevices = m_tvWallDevices;
    copy->m_ambixDevices = m_ambixDevices;
    copy->m_tvwall = m_tvwall;
    copy->m_prePlan = m_prePlan;
    return copy;
}

// Both listings come before the first entry is run, so a device that cannot be listed stops the
// plan while nothing has been switched yet. Once entries run there is no way back: if the third
// fails, the first two stay in force.
bool CMainPrePlan::runPlan(const MainPlanInfo& plan, QString& error)
{
    if (!getAllTvWallPlanInfo(error)) {
        Foundation::Log(Foundation::LogLevel::Info, "[%s][%d]getAllTvWallPlanInfo failed.", __FILE__, __LINE__);
        return false;
    }
    if (!getAllAMBIXPlanInfo(error)) {
        Foundation::Log(Foundation::LogLevel::Info, "[%s][%d]getAllAMBIXPlanInfo failed.", __FILE__, __LINE__);
        return false;
    }
    for (const TvWallPlanInfo& entry : plan.tvWallPlans) {
        if (!enableMainPrePlan(entry.devIP, entry.tvWallName, entry.tvWallPlanName, plan.screenStatus, error)) {
            Foundation::Log(Foundation::LogLevel::Info, "[Error] enableMainPrePlan, %s\n",
                            error.toLocal8Bit().constData());
            return false;
        }
    }
    for (const AmbixPlanInfo& entry : plan.ambixPlans) {
        if (!enableAmbixPlan(entry, error)) {
            Foundation::Log(Foundation::LogLevel::Info, "[Error] enableAmbixPlan, %s\n",
                            error.toLocal8Bit().constData());
            return false;
        }
    }
    return true;
}

// Looks up the device in the map, then its walls in m_listed, then the plan on that wall. The
// three output ids are written together at the end, so a failure leaves them as they were.
bool CMainPrePlan::findTvWallPlan(const QString& devIP, const QString& tvWallName, const QString& planName,
                                  long& deviceId, int& tvWallId, int& planNumber, QString& error)
{
    const auto device = m_tvWallDevices.constFind(devIP);
    if (device == m_tvWallDevices.cend()) {
        error = tr("TVwall Dev ") + devIP + tr(" can not find");
        return false;
    }
    const std::shared_ptr<IDevice> locked = device.value().lock();
    if (!locked) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERROR][%s][%d] %s IDevice is nullptr", __FILE__, __LINE__,
                        devIP.toLocal8Bit().constData());
        return false;
    }
    const long id = locked->GetDeviceId();
    const auto info = std::find_if(m_listed.cbegin(), m_listed.cend(),
                                   [&devIP](const ListedTvWallDevice& listed) { return listed.devIP == devIP; });
    // The device can be in the map and yet not in m_listed, for instance when no wall listing has
    // been made since the devices were listed.
    if (info == m_listed.cend()) {
        error = tr("TVwall Dev ") + devIP + tr(" can not find");
        return false;
    }
    const ListedTvWall* wall = FindListedWall(*info, tvWallName);
    if (!wall) {
        error = tr("TVwall name ") + tvWallName + tr(" not exist");
        return false;
    }
    int number = 0;
    if (!FindListedPlan(*wall, planName, number)) {
        error = tr("TVwall preplan ") + planName + tr(" not exist");
        return false;
    }
    deviceId = id;
    tvWallId = wall->tvWallId;
    planNumber = number;
    return true;
}

bool CMainPrePlan::enableMainPrePlan(const QString& devIP, const QString& tvWallName, const QString& planName,
                                     int screenStatus, QString& error)
{
    if (devIP.isEmpty() || tvWallName.isEmpty() || planName.isEmpty())
        return false;
    long deviceId = 0;
    int tvWallId = 0;
    int planNumber = 0;
    if (!findTvWallPlan(devIP, tvWallName, planName, deviceId, tvWallId, planNumber, error))
        return false;
    if (!m_prePlan) {
        error = QStringLiteral("Get preplanSDK failed");
        return false;
    }
    if (m_prePlan->syncLoadPrePlan(deviceId, tvWallId, planName.toLocal8Bit().constData(), planNumber) != 0) {
        error = tr("TVwall preplan ") + planName + tr(" enable failed");
        return false;
    }
    // A status of -1 leaves the screens as they are, 0 turns them on and any other value turns
    // them off. The plan is already loaded here, so a failure to switch the screens does not undo
    // it.
    if (screenStatus == -1)
        return true;
    if (!setTvWallScreenPower(deviceId, tvWallId, screenStatus == 0, error)) {
        // Names the wall in place of the general text. Without the module, the text set by
        // setTvWallScreenPower stays, since it tells the real cause.
        if (m_tvwall)
            error = tr("TVwall name ") + tvWallName + tr(" screen power failed");
        return false;
    }
    return true;
}

bool CMainPrePlan::setTvWallScreenPower(long deviceId, int tvWallId, bool on, QString& error)
{
    if (!m_tvwall) {
        error = "m_tvwall is nullptr";
        return false;
    }
    // An empty composite id with index -1 addresses every screen of the wall.
    if (m_tvwall->setScreenPower(deviceId, "", tvWallId, -1, on) != 0) {
        error = tr("setScreenPower failed");
        return false;
    }
    return true;
}

// The scene is found by address and name, and the id sent is the one from the latest listing. A
// stored plan with id "3" whose name is now listed with id "7" sends "7"; the stored id is not
// looked at.
bool CMainPrePlan::enableAmbixPlan(const AmbixPlanInfo& plan, QString& error)
{
    if (m_ambixPlans.isEmpty()) {
        error = tr("can not find any online ambixdevices");
        return false;
    }
    char sceneId[260] = {};
    bool found = false;
    for (const AmbixPlanInfo& known : m_ambixPlans) {
        if (known.devIP == plan.devIP && known.planName == plan.planName) {
            UTIL::CUtil::memcpy_x(sceneId, known.planId.toUtf8().constData());
            found = true;
            // The first match counts, so of two scenes with one name on a controller the one
            // listed first is run.
            break;
        }
    }
    const auto controller = m_ambixDevices.constFind(plan.devIP);
    // Tested before found: an absent controller has no listed scenes either, and the text should
    // name the controller and not the scene.
    if (controller == m_ambixDevices.cend()) {
        error = tr("AMBIX Dev ") + plan.devIP + tr(" can not find");
        return false;
    }
    if (!found) {
        error = tr("AMBIX preplan ") + plan.planName + tr(" not exist");
        return false;
    }
    const std::shared_ptr<IDevice> device = controller.value().lock();
    if (!device) {
        error = plan.devIP + "weak_ptr lock failed";
        return false;
    }
    // The call takes the address of a pointer to the text. The address of the array itself has
    // another type, hence this variable.
    const char* id = sceneId;
    if (device->ControlSceneMode(&id) != 0) {
        error = tr("AMBIX preplan ") + plan.planName + tr(" enable failed");
        return false;
    }
    return true;
}
