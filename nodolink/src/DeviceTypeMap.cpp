/*
 * Translates the SDK's device-type code into the program's device type and class, and a device
 * type into the kind of record it implies. Both code lookups go through one range table, so the
 * type and class of a code come from the same row. A number that is not listed yields the NONE or
 * UNSET value rather than an error.
 */
#include "DeviceTypeMap.h"

#include <services/devicemgr/DeviceCodes.h>

namespace Nodolink {
namespace {

using namespace DeviceMgr;

struct VendorRow {
    int first;
    int last;
    int type;
    int cls;
};

// Both ends of a range count and no two ranges overlap, so FindRow's result does not depend on row
// order; a new row must keep it so. Code 5 lies in 4 to 11 and gives DVR twice, while code 15 has
// a type but DEVICE_CLASS_NONE: a missing class does not mean an unknown code.
const VendorRow kVendorRows[] = {
    {3, 3, DEVICE_TYPE_NVS, DEVICE_CLASS_NVS},           {4, 11, DEVICE_TYPE_DVR, DEVICE_CLASS_DVR},
    {15, 15, DEVICE_TYPE_ATM, DEVICE_CLASS_NONE},        {19, 19, DEVICE_TYPE_IPC2, DEVICE_CLASS_IPC},
    {20, 20, DEVICE_TYPE_IPC, DEVICE_CLASS_IPC},         {21, 24, DEVICE_TYPE_NVS, DEVICE_CLASS_NVS},
    {26, 26, DEVICE_TYPE_NVD, DEVICE_CLASS_NVD},         {27, 28, DEVICE_TYPE_DVR, DEVICE_CLASS_DVR},
    {31, 31, DEVICE_TYPE_NVR, DEVICE_CLASS_NVR},         {32, 32, DEVICE_TYPE_DVR, DEVICE_CLASS_DVR},
    {34, 34, DEVICE_TYPE_ITC, DEVICE_CLASS_ITC},         {37, 37, DEVICE_TYPE_PALLIX, DEVICE_CLASS_PALLIX},
    {41, 41, DEVICE_TYPE_MATRIX, DEVICE_CLASS_MATRIX},   {42, 43, DEVICE_TYPE_DVR, DEVICE_CLASS_DVR},
    {46, 46, DEVICE_TYPE_PC_NVR, DEVICE_CLASS_PC_NVR},   {47, 47, DEVICE_TYPE_BIGSCREEN, DEVICE_CLASS_BIGSCREEN},
    {48, 48, DEVICE_TYPE_KESTRA, DEVICE_CLASS_KESTRA},   {50, 50, DEVICE_TYPE_DVR, DEVICE_CLASS_DVR},
    {55, 55, DEVICE_TYPE_ALARM_HOST, DEVICE_CLASS_NONE}, {56, 56, DEVICE_TYPE_ACCESS_CONTROLLER, DEVICE_CLASS_NONE},
    {58, 58, DEVICE_TYPE_VTO, DEVICE_CLASS_NONE},        {60, 60, DEVICE_TYPE_TPC, DEVICE_CLASS_TPC},
    {62, 62, DEVICE_TYPE_SUPERVISOR, DEVICE_CLASS_NONE}, {63, 63, DEVICE_TYPE_ALARM_HOST, DEVICE_CLASS_NONE},
    {64, 64, DEVICE_TYPE_ATTENDANCE, DEVICE_CLASS_NONE}, {69, 69, DEVICE_TYPE_PALLIX, DEVICE_CLASS_PALLIX},
};

// Null for a code in a gap between rows, such as 12.
const VendorRow* FindRow(int vendorCode)
{
    for (const VendorRow& row : kVendorRows) {
        if (vendorCode >= row.first && vendorCode <= row.last)
            return &row;
    }
    return nullptr;
}

} // namespace

int MapNetDeviceType(int vendorCode)
{
    const VendorRow* row = FindRow(vendorCode);
    return row ? row->type : DEVICE_TYPE_NONE;
}

int MapNetDeviceClass(int vendorCode)
{
    const VendorRow* row = FindRow(vendorCode);
    return row ? row->cls : DEVICE_CLASS_NONE;
}

// Types 12 and 18 have no case, so they end in DEVICE_KIND_UNSET like numbers outside the list.
int KindOfType(int deviceType)
{
    switch (deviceType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 19:
    case 20:
        return DEVICE_KIND_NET;
    case 8:
    case 9:
    case 10:
        return DEVICE_KIND_WALL;
    case 21:
    case 22:
        return DEVICE_KIND_PLATFORM;
    case 23:
        return DEVICE_KIND_AMBIX;
    case 24:
        return DEVICE_KIND_KVM;
    default:
        return DEVICE_KIND_UNSET;
    }
}

} // namespace Nodolink
