#pragma once
// The records of the home-page pre-plans: what the plan file keeps, what the
// engine lists from the online devices, and one choice of the edit dialog.
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

// One TV-wall pre-plan of a home-page pre-plan, named by the device's address
// text, the wall's name and the pre-plan's name.
struct TvWallPlanInfo {
    QString devIP;
    QString tvWallName;
    QString tvWallPlanName;
};

// One scene mode of a room-equipment controller. The id is read from the
// controller before every run and never stored.
struct AmbixPlanInfo {
    QString devIP;
    QString planName;
    QString planId;
};

// One home-page pre-plan; its name is its key in the file.
struct MainPlanInfo {
    QString mainPlanName;
    int screenStatus = -1; // -1 leave the screens, 0 switch them on, 1 switch them off
    QVector<TvWallPlanInfo> tvWallPlans;
    QVector<AmbixPlanInfo> ambixPlans;

    void reset() { *this = MainPlanInfo(); }
    // No pre-plan, scene mode or screen switch: running it would do nothing.
    bool holdsNothing() const { return tvWallPlans.isEmpty() && ambixPlans.isEmpty() && screenStatus == -1; }
};

// The engine's plan tree: devices by address text, their enabled walls by
// name, each wall's stored pre-plans by name.
struct TvWallPrePlanItem {
    QString name;
    QString planNumber; // decimal text of the platform task id; "0" on a decoder
};

struct TvWallInfo {
    QString name;
    int tvWallId = 0;
    QMap<QString, TvWallPrePlanItem> plans;
};

struct TvWallDevInfo {
    QString devIP;
    long deviceId = 0;
    QMap<QString, TvWallInfo> walls;
    // Walls the device lists but whose pre-plans are not here: disabled, or
    // they could not be read.
    QStringList unreadWalls;
    // The walls were not read yet: the choice list reads them when the operator
    // opens the device's row.
    bool wallsToRead = false;
    // The name the device list shows, which the operator knows the device by;
    // empty where none was read (the address then stands for it).
    QString devName;
};

using TvWallPlanTree = QMap<QString, TvWallDevInfo>;

// One choice of the edit dialog's lists, and one chip of its strip.
struct PlanSelectedBtnInfo {
    enum Type {
        TvWallPlan = 0,
        AmbixPlan = 1,
        ScreenSwitch = 2
    };
    int nPlanType = -1;
    QString strDevIP;      // the decoder or platform, or the controller; empty for a screen switch
    QString strTVWallName; // TV-wall plans only
    QString strPlanName;   // for a screen switch the row's shown text
    int nScreenStatus = -1; // screen switch only: 0 on, 1 off
};

Q_DECLARE_METATYPE(PlanSelectedBtnInfo)
