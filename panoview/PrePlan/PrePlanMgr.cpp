#include "PrePlanMgr.h"

namespace {

Panolink::SDKTvWallSvr* g_pPrePlanTvWallSvr = nullptr;
CTVWallPrePlanMgr* g_pPrePlanMgr = nullptr;

} // namespace

void initPrePlanModules(Panolink::SDKTvWallSvr* pTvWallSvr, CTVWallPrePlanMgr* pManager)
{
    g_pPrePlanTvWallSvr = pTvWallSvr;
    g_pPrePlanMgr = pManager;
}

CTVWallPrePlanMgr::CTVWallPrePlanMgr(QObject* parent) : QObject(parent) {}

QWidget* CTVWallPrePlanMgr::getPrePlanWidget(long, int, const QString&, int, QString&)
{
    return nullptr;
}

bool CTVWallPrePlanMgr::removePrePlan(long, const QString& wallName)
{
    (void)wallName;
    return false;
}

bool CTVWallPrePlanMgr::stopPrePlanTour(long, const QString&)
{
    return false;
}
