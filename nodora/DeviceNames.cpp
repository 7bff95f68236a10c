#include "DeviceNames.h"

#include <QCoreApplication>

namespace {
const char kContext[] = "CDevMgrWidget";
} // namespace

QString GetDeviceTypeName(int deviceType)
{
    static const char* const names[] = {nullptr,      "IPC",
                                        "IPC",        "DVR",
                                        "NVR",        "KESTRA",
                                        "PALLIX",     "NVS",
                                        "NVD",        "Matrix",
                                        "BIGSCREEN",  "VTO",
                                        "Supervisor", "Access Controller",
                                        "ATM",        "PC-NVR",
                                        "AlarmHost",  "Attendance Device",
                                        nullptr,      "TPC",
                                        "ITC",        "Tessaro",
                                        "Nimbra",     "Intelligence"};
    const char* name =
        deviceType > 0 && deviceType < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[deviceType] : nullptr;
    return QCoreApplication::translate(kContext, name ? name : "N/A");
}

int GetDeviceCategory(int deviceType)
{
    if ((deviceType >= 1 && deviceType <= 7) || deviceType == 11 || (deviceType >= 13 && deviceType <= 20))
        return 0;
    switch (deviceType) {
    case 8:
    case 9:
    case 10:
        return 1;
    case 23:
        return 2;
    case 24:
        return 3;
    case 21:
    case 22:
        return 4;
    default:
        return 6;
    }
}

QString GetLoginStateText(int code)
{
    static const struct {
        int code;
        const char* text;
    } texts[] = {{0, "Offline"},
                 {1, "username or password is error"},
                 {2, "username not exist"},
                 {3, "login timeout"},
                 {4, "repeat Login"},
                 {5, "username is locked"},
                 {6, "username is in blacklist"},
                 {7, "system is busy"},
                 {8, "subconnect failed"},
                 {9, "mainconnect failed"},
                 {10, "exceed max connects"},
                 {11, "only support three protocol"},
                 {12, "device not inset U"},
                 {13, "ip address not limit"},
                 {18, "username not init"},
                 {19, "login limit"},
                 {400, "check server type failed"},
                 {1103, "login limit"},
                 {2001, "username or password is error"},
                 {2002, "user is locked"},
                 {-101, "request timeout"},
                 {-7, "sessionID invalid"},
                 {-6, "user is logined"}};
    for (const auto& entry : texts) {
        if (entry.code == code)
            return QCoreApplication::translate(kContext, entry.text);
    }
    return QCoreApplication::translate(kContext, "unknown error");
}

QString GetDevicePictureName(int deviceType, const QByteArray& deviceModel)
{
    switch (deviceType) {
    case 1:
    case 15:
        return "camera.png";
    case 2:
        return "SD.png";
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return "DVR.png";
    case 8:
        return deviceModel == "MARLET" ? "MARLET-P.png" : "NVD.png";
    case 9:
        return deviceModel == "ORBITAL-L" ? "QUILLON.png" : "ORBITAL-S.png";
    case 10:
        return "QUILLON.png";
    case 21:
    case 22:
        return "Orvix.png";
    case 23:
        return "AMBIX.png";
    case 24:
        return "KVM.png";
    default:
        return "unknow.png";
    }
}

QString GetSerialNumberText(const QString& serialNumber)
{
    return serialNumber.isEmpty() ? QStringLiteral("N/A") : serialNumber;
}
