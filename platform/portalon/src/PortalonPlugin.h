#pragma once
// The login plug-in: the program loads it by file name and calls Login.
#include <portalon/IMyPlugin.h>

#include <QObject>

class PortalonPlugin : public QObject, public IMyPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IMyPlugin_iid)
    Q_INTERFACES(IMyPlugin)
public:
    bool Login(bool relogin) override;
};
