#pragma once

// Names the page gives device type codes, login results and pictures, and
// the page's limit on devices.

#include <QString>

// The most devices the page lists and adds (by hand, from a search or from a file).
constexpr int kMaxDevices = 256;

// Translated type name of a device type code; "N/A" for codes without one.
QString GetDeviceTypeName(int deviceType);
// Category button index of a type code: 0 encode, 1 wall, 2 intelligent,
// 3 KVM, 4 platform; 6 for none.
int GetDeviceCategory(int deviceType);
// Text of a login result code shown in the "Online Status" column.
QString GetLoginStateText(int code);
// File name of a device's picture under "<skin>/DeviceManage/".
QString GetDevicePictureName(int deviceType, const QByteArray& deviceModel);
// A card's address: the translated "Local" for this machine, as the table says.
QString ShownCardAddress(const QString& address);
// "N/A" for an empty serial number.
QString GetSerialNumberText(const QString& serialNumber);
// A model or serial number as the page shows it: the service's placeholder "N/A"
// (nothing known) in the operator's language, anything else as it is.
QString ShownVersionText(const QString& text);
