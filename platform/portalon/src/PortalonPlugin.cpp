/*
 * Runs a LoginFlow on the user's data path and keeps the operator's name, cleared first so a
 * failure leaves none.
 */
#include "PortalonPlugin.h"

#include "LoginFlow.h"

#include <toolgrain/Util.h>

#include <QString>

bool PortalonPlugin::Login(bool relogin)
{
    const QString dataDir = QString::fromStdString(UTIL::CUtil::GetInstance()->getUserPath());
    portalon::LoginFlow flow(dataDir);
    m_operator.clear();
    if (!flow.Login(relogin))
        return false;
    m_operator = flow.OperatorName();
    return true;
}
