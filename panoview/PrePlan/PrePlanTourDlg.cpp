/*
 * Stores the device, wall and plan cache it is handed; it builds no child widgets.
 */
#include "PrePlanTourDlg.h"

CPrePlanTourDlg::CPrePlanTourDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName("CPrePlanTourDlg");
}

void CPrePlanTourDlg::setTVWallInfo(long devId, int wallId, CPrePlanCache* cache)
{
    m_lDeviceID = devId;
    m_nTVWallID = wallId;
    m_pCache = cache;
}
