#pragma once

// The "PlanTour" section of a wall's plan panel. Least stand-in until the
// plan tour editor is built: an empty section that takes the wall and its
// plan cache with every plan list, like the pages.

#include <QWidget>

class CPrePlanCache;

class CPrePlanTourDlg : public QWidget {
    Q_OBJECT
public:
    explicit CPrePlanTourDlg(QWidget* parent = nullptr);

    void setTVWallInfo(long devId, int wallId, CPrePlanCache* cache);

private:
    long m_lDeviceID = 0;
    int m_nTVWallID = 0;
    CPrePlanCache* m_pCache = nullptr;
};
