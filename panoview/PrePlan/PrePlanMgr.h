#pragma once

// The per-wall pre-plan manager: one plan panel per (device, wall). Least
// stand-in: no plan panel yet.

#include <services/tvwall/TVWallRecords.h>

#include <QObject>
#include <QString>

#include <vector>

namespace Panolink {
class SDKTvWallSvr;
}

class CTVWallPrePlanMgr : public QObject {
    Q_OBJECT
public:
    explicit CTVWallPrePlanMgr(QObject* parent = nullptr);

    QWidget* getPrePlanWidget(long deviceId, int wallId, const QString& wallName, int deviceClass, QString& error);
    bool removePrePlan(long deviceId, const QString& wallName);
    bool stopPrePlanTour(long deviceId, const QString& wallName);

signals:
    void sgSendTourInfo(int TourStatus, long nDevID, int tvwallID, QString strPrePlanName);
    void sgnLoadPrePlan(long deviceId, int tvwallId, std::vector<Panolink::TVWallScene_t> scenes);
};

// Hands the page's proxy and plan manager to the pre-plan code, once.
void initPrePlanModules(Panolink::SDKTvWallSvr* pTvWallSvr, CTVWallPrePlanMgr* pManager);
