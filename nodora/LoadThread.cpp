/*
 * Runs the owner's device loading on this thread; Join() blocks until that ends.
 */
#include "LoadThread.h"

#include "DevMgrWidget.h"

void CThread::run()
{
    m_pOwner->LoadOrganizationDevice();
    m_bRunEnded.store(true, std::memory_order_release);
}

void CThread::Join()
{
    quit();
    wait();
    (void)m_bRunEnded.load(std::memory_order_acquire);
}
