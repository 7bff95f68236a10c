#pragma once

// The component type codes of room layouts and their module-wide tables:
// the controller's DeviceType text of each, its display name and its picture.
//
//   7 "CommLight"          普通灯      assets_Light.png
//   8 "AudioProcessor"     背景音乐    assets_Volume.png
//   9 "AirCondition"       空调        assets_Air-Conditioner.png
//  10 "Curtain"            窗帘        assets_Curtains.png
//  11 "EnvironmentMonitor" 环境监测器  assets_EnvironmentalTesting.png
//  12 "LevelLight"         调光灯      assets_LightAdjustable.png

#include <QString>

constexpr int kFirstComponentType = 7;
constexpr int kLastComponentType = 12;

// True for the codes 7 to 12, the components that have a control.
bool IsComponentType(int nType);
// The DeviceType text of a code; empty for any other code.
QString GetTypeText(int nType);
// The display name of a code (also a control's first title); empty for any other code.
QString GetTypeDisplayName(int nType);
// The picture's file name in the skin's AMBIX folder; empty for any other code.
QString GetTypeIcon(int nType);
