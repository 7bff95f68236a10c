#pragma once

// What this client last had each window of a video platform show. The
// platform cannot report a window's sources, so a plan saved while a source
// write is still out would store the page's copy from before it; the save
// runs after the window writes asked before it and takes their sources from
// here. Whatever remakes a device's windows (a wall loaded, split or given a
// scene, a window opened or closed, a plan or tour put on the wall) forgets
// the device, and a write asked before that is not kept when it ends.

#include <services/tvwall/TVWallRecords.h>

#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Panolink {

class CZekWindowSources {
public:
    // Taken as a source write is asked; handed back to Wrote when it ends.
    unsigned long Generation(long deviceId);
    // The write asked at that generation was taken: the window shows these
    // sources (a tour when several; none when cleared).
    void Wrote(long deviceId, unsigned long generation, const std::string& compositeId, int windowId,
               const std::vector<TourSource_t>& sources);
    void Forget(long deviceId);
    // Gives each window of the scenes that this client wrote since the
    // device was last forgotten the sources it was given.
    void TakeInto(long deviceId, std::vector<TVWallScene_t>* scenes);

    // A plan or a plan tour remade the wall's windows where the TV-wall back
    // end does not follow them; TakeRemade tells it once, and forgets it.
    void Remade(long deviceId, int tvWallId);
    bool TakeRemade(long deviceId, int tvWallId);

private:
    typedef std::tuple<long, std::string, int> WindowKey; // device, screen, window
    std::mutex m_mutex;
    std::map<long, unsigned long> m_generations;
    std::map<WindowKey, std::vector<TourSource_t>> m_written;
    std::set<std::pair<long, int>> m_remade; // device, wall
};

} // namespace Panolink
