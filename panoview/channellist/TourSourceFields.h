#pragma once

// Where the fields of a window's tour source live in WindowSource_t, the one
// record the service takes for sources and tour entries alike. Every piece
// of the page that reads or writes a tour entry goes through these names.

#include <services/tvwall/TVWallRecords.h>

#include <string>

namespace TourFields {

using Panolink::WindowSource_t;

// Shown in the "IP" column; the wall device's address when it has the channel.
inline std::string& Address(WindowSource_t& s)
{
    return s.device.address;
}
// Shown in the "Channel" column.
inline std::string& ChannelName(WindowSource_t& s)
{
    return s.device.deviceName;
}
inline const std::string& ChannelName(const WindowSource_t& s)
{
    return s.device.deviceName;
}
// The wall device's channel.
inline int& ChannelId(WindowSource_t& s)
{
    return s.channelB;
}
inline int ChannelId(const WindowSource_t& s)
{
    return s.channelB;
}
// Stands in for the channel id when the wall device has no such channel.
inline int& ChannelNumber(WindowSource_t& s)
{
    return s.channelA;
}
inline int ChannelNumber(const WindowSource_t& s)
{
    return s.channelA;
}
// 0 main, 1 assistant, 5 preview.
inline int& StreamType(WindowSource_t& s)
{
    return s.streamType;
}
// Seconds on a device wall.
inline int& StayTime(WindowSource_t& s)
{
    return s.streamOption;
}
inline int StayTime(const WindowSource_t& s)
{
    return s.streamOption;
}

// The platform part.
inline std::string& DeviceCode(WindowSource_t& s)
{
    return s.platform.text1;
}
inline std::string& ChannelCode(WindowSource_t& s)
{
    return s.platform.text2;
}
inline std::string& RawChannelName(WindowSource_t& s)
{
    return s.platform.channelName;
}
inline int& ChannelProperty(WindowSource_t& s)
{
    return s.platform.value1;
} // 701 when unset
inline int& Setting1(WindowSource_t& s)
{
    return s.platform.value2;
}
inline int& Setting2(WindowSource_t& s)
{
    return s.platform.value3;
}
inline int& Setting3(WindowSource_t& s)
{
    return s.platform.value4;
}
// 1 main, 2 assistant, 5 preview.
inline int& PlatformStreamType(WindowSource_t& s)
{
    return s.platform.value5;
}
inline int& PlatformChannelNo(WindowSource_t& s)
{
    return s.platform.value6;
}
// Seconds on a platform wall.
inline int& PlatformStayTime(WindowSource_t& s)
{
    return s.platform.value7;
}
inline int PlatformStayTime(const WindowSource_t& s)
{
    return s.platform.value7;
}

} // namespace TourFields
