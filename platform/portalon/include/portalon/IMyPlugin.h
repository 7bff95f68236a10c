#pragma once
// Interface of the login plug-in that the program loads at start-up and after a log-out.
#include <QtPlugin>

class IMyPlugin {
public:
    virtual ~IMyPlugin() = default;
    // Authenticates an operator; true when one logged in. relogin is true after a log-out.
    virtual bool Login(bool relogin) = 0;
};

#define IMyPlugin_iid "com.IMyPlugin(1.0)"
Q_DECLARE_INTERFACE(IMyPlugin, IMyPlugin_iid)
