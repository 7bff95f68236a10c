#pragma once
// The walls and pre-plans of the TV-wall devices as the services answered
// them. A run looks up one wall and one pre-plan per entry among tens of
// thousands, so names are decoded when they are looked up, or when the whole
// plan tree is asked for, rather than every one on every listing; and only
// the names and numbers are kept, packed, not the answers' records.
#include "MainPlanRecords.h"

#include <services/tvwall/PrePlanRecords.h>

#include <QString>

#include <string>
#include <vector>

// An enabled wall whose pre-plans were read. Names are in the local 8-bit code
// page, each up to its first NUL as the plan tree reads it.
struct ListedTvWall {
    std::string name;
    int tvWallId = 0;
    std::string planNames;        // each pre-plan's name and a NUL, in the order listed
    std::vector<int> planNumbers; // each pre-plan's planNo, in the same order

    void addPlan(const Panolink::PrePlanBasicInfo_t& plan);
};

struct ListedTvWallDevice {
    QString devIP;
    long deviceId = 0;
    std::vector<ListedTvWall> walls;
    // Walls listed but left out: disabled, or their pre-plans could not be read.
    std::vector<std::string> unreadWalls;
};

// The device as the plan tree holds it: walls and pre-plans by decoded name,
// of two of one name the one listed later.
TvWallDevInfo PlanTreeDevice(const ListedTvWallDevice& device);

// The wall the plan tree would hold under that name, or null.
const ListedTvWall* FindListedWall(const ListedTvWallDevice& device, const QString& name);
// The number of the wall's pre-plan the plan tree would hold under that name;
// false when there is none.
bool FindListedPlan(const ListedTvWall& wall, const QString& name, int& planNumber);
