#pragma once

// Item data of the source trees' models: what the page and the wall canvas
// read from a tree item (kind, device, channel) and what the trees keep for
// themselves (online state, device key, organisation code, unique id).

#include <Qt>

enum SourceItemRole {
    KindRole = Qt::UserRole,     // 256, int: SourceItemKind
    DeviceIdRole = 257,          // login handle of the serving device
    ChannelRole = 258,           // channel id on that device
    OnlineRole = 260,            // device items: online
    DeviceKeyRole = 261,         // device items of the signal-source tree: identity text
    RealDeviceRole = 262,        // device items: a device of the list (not a remote source)
    CodeRole = 263,              // platform groups and devices: organisation code
    UniqueIdRole = 264           // channels: unique id of the serving device
};

enum SourceItemKind {
    SourceKindFolder = 0,         // a root, a group, a device of the signal-source tree
    SourceKindPlatformDevice = 1, // a device of a platform organisation
    SourceKindChannel = 2,        // a source a window can show
    SourceKindNone = 4            // no item, or an item without a kind
};

// Icon kinds of the trees' icon table.
enum SourceIconKind {
    SourceIconIPC = 0,
    SourceIconNVR = 1,
    SourceIconCamera = 2,
    SourceIconGeneric = 10,
    SourceIconVideoIn = 11
};

// Groups and devices of one organisation batch deeper than this are left out.
constexpr int kSourceTreeMaxLevel = 5;
