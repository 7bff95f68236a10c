#include "PortalonPlugin.h"

#include "LoginFlow.h"

#include <toolgrain/Util.h>

#include <QString>

bool PortalonPlugin::Login(bool relogin)
{
    const QString dataDir = QString::fromStdString(UTIL::CUtil::GetInstance()->getUserPath());
    portalon::LoginFlow flow(dataDir);
    return flow.Login(relogin);
}
