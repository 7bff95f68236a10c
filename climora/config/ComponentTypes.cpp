/*
 * Maps a component type code to its controller text, display name and picture through one constant
 * table. The lookups share a linear search, and an unknown code yields an empty string or false
 * instead of an error.
 */
#include "ComponentTypes.h"

namespace {

struct ComponentType {
    int nType;
    const char* text;
    const char* name; // local 8-bit
    const char* icon;
};

const ComponentType kTypes[] = {
    {7, "CommLight", "普通灯", "assets_Light.png"},
    {8, "AudioProcessor", "背景音乐", "assets_Volume.png"},
    {9, "AirCondition", "空调", "assets_Air-Conditioner.png"},
    {10, "Curtain", "窗帘", "assets_Curtains.png"},
    {11, "EnvironmentMonitor", "环境监测器", "assets_EnvironmentalTesting.png"},
    {12, "LevelLight", "调光灯", "assets_LightAdjustable.png"},
};

const ComponentType* Find(int nType)
{
    // The first match wins, so each code may stand in the table only once.
    for (const ComponentType& type : kTypes)
        if (type.nType == nType)
            return &type;
    return nullptr;
}

} // namespace

bool IsComponentType(int nType)
{
    return Find(nType) != nullptr;
}

QString GetTypeText(int nType)
{
    const ComponentType* type = Find(nType);
    return type ? QString::fromLatin1(type->text) : QString();
}

QString GetTypeDisplayName(int nType)
{
    const ComponentType* type = Find(nType);
    // The name goes through the local 8-bit codec, unlike the Latin-1 text and icon.
    return type ? QString::fromLocal8Bit(type->name) : QString();
}

QString GetTypeIcon(int nType)
{
    const ComponentType* type = Find(nType);
    return type ? QString::fromLatin1(type->icon) : QString();
}
