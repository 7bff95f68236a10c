#include "ListedTvWalls.h"

#include <cstddef>
#include <cstring>

namespace {

// Names are mostly plain ASCII, which reads the same in the program's local
// code page (UTF-8, as in every ASCII-based one): such a name is taken as it
// stands, without the code page's converter (some 600 instructions a name, a
// third of making a device's tree of 480 pre-plans).
QString NameOf(const char* name)
{
    std::size_t length = 0;
    for (; name[length]; ++length)
        if (static_cast<unsigned char>(name[length]) >= 0x80)
            return QString::fromLocal8Bit(name);
    return QString::fromLatin1(name, static_cast<int>(length));
}

// Calls each(name, number) for the wall's pre-plans in the order listed.
template <typename Each>
void ForEachPlan(const ListedTvWall& wall, Each each)
{
    const char* name = wall.planNames.c_str();
    for (const int number : wall.planNumbers) {
        each(name, number);
        name += std::strlen(name) + 1;
    }
}

} // namespace

void ListedTvWall::addPlan(const Panolink::PrePlanBasicInfo_t& plan)
{
    planNames.append(plan.planName.c_str());
    planNames.push_back('\0');
    planNumbers.push_back(plan.taskId);
}

TvWallDevInfo PlanTreeDevice(const ListedTvWallDevice& device)
{
    TvWallDevInfo info;
    info.devIP = device.devIP;
    info.deviceId = device.deviceId;
    // A wall's pre-plans share one number (0 on a decoder): its text is made
    // once and shared.
    int lastNumber = 0;
    QString numberText = QString::number(lastNumber);
    for (const ListedTvWall& wall : device.walls) {
        TvWallInfo wallInfo;
        wallInfo.name = NameOf(wall.name.c_str());
        wallInfo.tvWallId = wall.tvWallId;
        ForEachPlan(wall, [&](const char* name, int number) {
            if (number != lastNumber) {
                lastNumber = number;
                numberText = QString::number(number);
            }
            TvWallPrePlanItem item;
            item.name = NameOf(name);
            item.planNumber = numberText;
            // Listed in order of name, as a decoder lists them: each goes
            // last at the cost of one comparison (one listed out of order, or
            // again, is placed as without the hint).
            wallInfo.plans.insert(wallInfo.plans.cend(), item.name, item);
        });
        info.walls.insert(wallInfo.name, wallInfo);
    }
    for (const std::string& wall : device.unreadWalls)
        info.unreadWalls << NameOf(wall.c_str());
    return info;
}

const ListedTvWall* FindListedWall(const ListedTvWallDevice& device, const QString& name)
{
    for (auto wall = device.walls.crbegin(); wall != device.walls.crend(); ++wall)
        if (NameOf(wall->name.c_str()) == name)
            return &*wall;
    return nullptr;
}

bool FindListedPlan(const ListedTvWall& wall, const QString& name, int& planNumber)
{
    bool found = false;
    ForEachPlan(wall, [&](const char* listed, int number) {
        if (NameOf(listed) == name) {
            planNumber = number; // a later one of the name replaces an earlier
            found = true;
        }
    });
    return found;
}
