#include "LoadThread.h"

#include "DevMgrWidget.h"

void CThread::run()
{
    m_pOwner->LoadOrganizationDevice();
}
