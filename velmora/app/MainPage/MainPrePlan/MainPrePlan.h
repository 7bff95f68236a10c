#pragma once
// The home page's link to the TV-wall and device-manager services: it sorts the
// online devices into TV-wall devices and room-equipment controllers, lists the
// walls and pre-plans of every TV-wall device and the scene modes of every
// controller, and runs the parts of a home-page pre-plan. A stored plan names
// walls, pre-plans and scene modes by address text and names; every run lists
// everything afresh and turns those names into ids (the listing keeps the
// services' answers packed; the plan tree is made from them when asked for).
// Every call is synchronous and waits as long as the devices take: the
// dialogs' reads and the runs of plans are made on the bus's pool through
// detached readers and run copies.
#include "DeviceReads.h"
#include "ListedTvWalls.h"
#include "MainPlanRecords.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

#include <foundation/SvrBusContext.h>

namespace DeviceMgr {
class IDevice;
class SDKDeviceMgrSvr;
} // namespace DeviceMgr

namespace Panolink {
class ITVWall;
class IPrePlan;
} // namespace Panolink

class CMainPrePlan : public QObject {
    Q_OBJECT
public:
    explicit CMainPrePlan(SvrBusContext* pContext);
    ~CMainPrePlan() override;

    bool GetSDK(QString& error);
    bool getAllOnlineDeviceObj(QString& error);

    bool getAllTvWallPlanInfo(QString& error);
    bool getAllTvWallPlanInfo(TvWallPlanTree& out, QString& error);
    const TvWallPlanTree& getAllTvWallPlanInfo();
    // The online TV-wall devices of the last device listing, their walls left
    // to read (wallsToRead): the add and edit dialogs read a device's walls and
    // pre-plans with getTvWallDevicePlans when the operator opens it.
    bool getAllTvWallDevices(TvWallPlanTree& out, QString& error);
    bool getTvWallDevicePlans(const QString& devIP, TvWallDevInfo& out, QString& error);
    // getTvWallDevicePlans over the devices of the last device listing, made
    // to need nothing of this object or of the GUI thread: it may run on the
    // bus's pool, also after this object is gone.
    std::function<bool(const QString& devIP, TvWallDevInfo& out, QString& error)> detachedTvWallReader() const;
    Foundation::TaskPool* taskPool() const;

    bool getAllAMBIXPlanInfo(QString& error);
    bool getAllAMBIXPlanInfo(QVector<AmbixPlanInfo>& out, QString& error);
    const QVector<AmbixPlanInfo>& getAllAMBIXPlanInfo();
    // The controllers of the last device listing, in address-text order.
    QStringList onlineControllers() const { return m_ambixDevices.keys(); }
    // Their names as the device list shows them, by address (those still there).
    QMap<QString, QString> controllerNames() const;
    // Reads the scene modes of one controller of the last device listing
    // (the add and edit dialogs, each controller on its own), made to need
    // nothing of this object or of the GUI thread, as detachedTvWallReader.
    SceneReader detachedSceneReader() const;

    // Lists the walls, pre-plans and scene modes and runs each entry of the
    // plan in turn, stopping at the first failure with its log line and its
    // error text (the device listing, getAllOnlineDeviceObj, comes before).
    bool runPlan(const MainPlanInfo& plan, QString& error);
    // An engine holding this one's device listing and modules, for a run of
    // a plan on the bus's pool while this one serves the GUI thread.
    std::shared_ptr<CMainPrePlan> runCopy() const;

    bool enableMainPrePlan(const QString& devIP, const QString& tvWallName, const QString& planName,
                           int screenStatus, QString& error);
    bool enableAmbixPlan(const AmbixPlanInfo& plan, QString& error);
    bool findTvWallPlan(const QString& devIP, const QString& tvWallName, const QString& planName, long& deviceId,
                        int& tvWallId, int& planNumber, QString& error);
    bool setTvWallScreenPower(long deviceId, int tvWallId, bool on, QString& error);

private:
    // A run copy: no device manager or modules of its own making.
    struct RunCopy {};
    explicit CMainPrePlan(RunCopy) : m_pContext(nullptr) {}
    // The listings with their log line on failure.
    bool listTvWallPlans(QString& error);
    bool listAmbixPlans(QString& error);
    // False with the missing module's text without the TV-wall or pre-plan module.
    bool haveWallModules(QString& error) const;
    // each(address text, device) for the TV-wall devices of the device listing
    // in address-text order while it returns true; false at once without the
    // wall modules (with their text) or when each does.
    template <typename Each>
    bool eachTvWallDevice(QString& error, Each each);
    // The enabled walls of one device and the pre-plans of each into listed.
    static bool listDeviceWalls(Panolink::ITVWall* tvwall, Panolink::IPrePlan* prePlan, DeviceMgr::IDevice& device,
                                ListedTvWallDevice& listed, QString& error);
    // Appends the scene modes of one controller; false with the error text when it does not answer.
    static bool readControllerScenes(const QString& devIP, DeviceMgr::IDevice& device,
                                     QVector<AmbixPlanInfo>* scenes, QString& error);
    // The plan tree of the last listing, made when first asked for.
    const TvWallPlanTree& planTree();

    using DeviceMap = QMap<QString, std::weak_ptr<DeviceMgr::IDevice>>;

    DeviceMap m_tvWallDevices; // online devices of class 7, 8, 9, 11, 12 by address text
    DeviceMap m_ambixDevices;  // online room-equipment controllers by address text
    TvWallPlanTree m_planTree;
    std::vector<ListedTvWallDevice> m_listed; // the last listing, in address-text order
    bool m_planTreeMade = true;
    QVector<AmbixPlanInfo> m_ambixPlans;
    SvrBusContext* m_pContext;
    DeviceMgr::SDKDeviceMgrSvr* m_deviceMgr = nullptr;
    Panolink::ITVWall* m_tvwall = nullptr;
    Panolink::IPrePlan* m_prePlan = nullptr;
};
