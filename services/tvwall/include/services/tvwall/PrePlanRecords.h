#pragma once

// Pre-plans: stored layouts of a whole wall, their list entries and timed
// tours through them. planType 1 video, 2 additional, 3 combined.

#include <services/tvwall/TVWallRecords.h>

#include <string>
#include <vector>

namespace Panolink VELMORA_SHARED {

// A list entry of a pre-plan.
struct PrePlanBasicInfo_t {
    int tvWallId = 0;
    int taskId = 0;  // platform: the wall task id; 0 on a device
    int touring = 0; // 1 when the device reports its plan tour running
    int planType = 0;
    std::string planName;
    std::string ctrlId;        // control id (empty on a platform)
    std::string videoPlanName; // the two parts of a combined plan
    std::string additionalPlanName;
};

// A stored pre-plan with its content.
struct PrePlanInfo_t {
    std::string planName;
    std::string ctrlId;
    int planType = 0;
    std::string videoPlanName;
    std::string additionalPlanName;
    TVWallLayout_t layout; // the wall's layout when the plan was stored
    int planValue = 0;     // set by no back end
    std::vector<TVWallScene_t> scenes;
    bool planFlag = false;      // set by no back end
    bool hasCaptions = false;   // some block has an enabled caption
    bool hasBackground = false; // some block shows a background picture

    // Empties the plan but keeps its layout.
    void reset()
    {
        planName.clear();
        ctrlId.clear();
        planType = 0;
        videoPlanName.clear();
        additionalPlanName.clear();
        planValue = 0;
        scenes.clear();
        planFlag = false;
        hasCaptions = false;
        hasBackground = false;
    }
};

// A timed tour through pre-plans.
struct PrePlanTour_t {
    int interval = 10;                  // seconds per plan
    std::vector<std::string> planNames; // in tour order
    std::vector<std::string> planIds;   // platform: task ids as decimal texts; empty on a device
};

} // namespace Panolink
