/*
 * Turns device type codes, login results and raw device texts into what the page displays. The
 * functions keep no state: each looks its input up in a fixed table, a switch or a single
 * comparison, and unknown input gets a fallback value instead of an error. Display texts are
 * translated at the moment of the call, so a text already placed in a widget keeps its language
 * until it is fetched again. Picture names and category numbers are not translated.
 */
#include "DeviceNames.h"

#include <QCoreApplication>

namespace {
// Must stay equal to the context written in the QT_TRANSLATE_NOOP marks below; those only mark a
// text for extraction, and the lookup at run time goes by this context and the English text
// together.
const char kContext[] = "CDevMgrWidget";
} // namespace

QString GetDeviceTypeName(int deviceType)
{
    // Indexed by the type code itself, so an entry's position is its meaning: a new name goes at
    // its own code, and a code without a name needs a nullptr to keep the later ones in place, as
    // 0 and 18 do.
    static const char* const names[] = {nullptr,
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "IPC"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "IPC"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "DVR"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "NVR"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "KESTRA"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "PALLIX"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "NVS"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "NVD"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "Matrix"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "BIGSCREEN"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "VTO"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "Supervisor"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "Access Controller"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "ATM"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "PC-NVR"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "AlarmHost"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "Attendance Device"),
                                        nullptr,
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "TPC"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "ITC"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "Tessaro"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "Nimbra"),
                                        QT_TRANSLATE_NOOP("CDevMgrWidget", "Intelligence")};
    // The range test comes before the indexing, so negative codes and codes past 23 end as
    // nullptr, just like the gaps in the table, and all of them become "N/A" below.
    const char* name =
        deviceType > 0 && deviceType < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[deviceType] : nullptr;
    return QCoreApplication::translate(kContext, name ? name : QT_TRANSLATE_NOOP("CDevMgrWidget", "N/A"));
}

int GetDeviceCategory(int deviceType)
{
    // Type 12 is left out of these ranges and falls through to 6, while 18 is inside them and
    // counts as 0 although it has no type name. The two tables are independent, so a new type code
    // has to be entered in both.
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
    // Codes are sparse and partly negative, so they are searched for rather than indexed. Several
    // codes may share a text (1 and 2001, 19 and 1103), but a code should appear once, since the
    // first match wins. A code in a gap, such as 14, gives "unknown error". Rewording an English
    // text also changes its translation key.
    static const struct {
        int code;
        const char* text;
    } texts[] = {{0, QT_TRANSLATE_NOOP("CDevMgrWidget", "Offline")},
                 {1, QT_TRANSLATE_NOOP("CDevMgrWidget", "username or password is error")},
                 {2, QT_TRANSLATE_NOOP("CDevMgrWidget", "username not exist")},
                 {3, QT_TRANSLATE_NOOP("CDevMgrWidget", "login timeout")},
                 {4, QT_TRANSLATE_NOOP("CDevMgrWidget", "repeat Login")},
                 {5, QT_TRANSLATE_NOOP("CDevMgrWidget", "username is locked")},
                 {6, QT_TRANSLATE_NOOP("CDevMgrWidget", "username is in blacklist")},
                 {7, QT_TRANSLATE_NOOP("CDevMgrWidget", "system is busy")},
                 {8, QT_TRANSLATE_NOOP("CDevMgrWidget", "subconnect failed")},
                 {9, QT_TRANSLATE_NOOP("CDevMgrWidget", "mainconnect failed")},
                 {10, QT_TRANSLATE_NOOP("CDevMgrWidget", "exceed max connects")},
                 {11, QT_TRANSLATE_NOOP("CDevMgrWidget", "only support three protocol")},
                 {12, QT_TRANSLATE_NOOP("CDevMgrWidget", "device not inset U")},
                 {13, QT_TRANSLATE_NOOP("CDevMgrWidget", "ip address not limit")},
                 {18, QT_TRANSLATE_NOOP("CDevMgrWidget", "username not init")},
                 {19, QT_TRANSLATE_NOOP("CDevMgrWidget", "login limit")},
                 {400, QT_TRANSLATE_NOOP("CDevMgrWidget", "check server type failed")},
                 {1103, QT_TRANSLATE_NOOP("CDevMgrWidget", "login limit")},
                 {2001, QT_TRANSLATE_NOOP("CDevMgrWidget", "username or password is error")},
                 {2002, QT_TRANSLATE_NOOP("CDevMgrWidget", "user is locked")},
                 {-101, QT_TRANSLATE_NOOP("CDevMgrWidget", "request timeout")},
                 {-7, QT_TRANSLATE_NOOP("CDevMgrWidget", "sessionID invalid")},
                 {-6, QT_TRANSLATE_NOOP("CDevMgrWidget", "user is logined")}};
    for (const auto& entry : texts) {
        if (entry.code == code)
            return QCoreApplication::translate(kContext, entry.text);
    }
    return QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("CDevMgrWidget", "unknown error"));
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
        // The model is compared byte for byte, case included. Types 8 and 9 are the only ones
        // where it matters, and any other model, an empty one too, gets the type's general
        // picture.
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
    // An empty number is first made the untranslated placeholder, because ShownVersionText
    // recognises exactly that text and translates it.
    return ShownVersionText(serialNumber.isEmpty() ? QStringLiteral("N/A") : serialNumber);
}

QString ShownVersionText(const QString& text)
{
    return text == QLatin1String("N/A") ? QCoreApplication::translate(kContext, "N/A") : text;
}

QString ShownCardAddress(const QString& address)
{
    return address == QLatin1String("127.0.0.1") ? QCoreApplication::translate(kContext, "Local") : address;
}
