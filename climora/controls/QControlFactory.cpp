/*
 * One shared factory, built on first use, wraps MakeControl and finishes the setup of what it
 * returns, so callers get a control ready to place.
 */
#include "QControlFactory.h"

#include "ControlTable.h"
#include "QControlComWidget.h"
#include "config/ComponentTypes.h"

namespace {

QControlFactory* g_pFactory = nullptr;

} // namespace

QControlFactory* QControlFactory::GetInstance()
{
    if (!g_pFactory)
        g_pFactory = new QControlFactory();
    return g_pFactory;
}

void QControlFactory::Release()
{
    delete g_pFactory;
    // Clearing the pointer lets a later GetInstance build a new factory.
    g_pFactory = nullptr;
}

QControlComWidget* QControlFactory::createControl(SDKDeviceMgrSvr* proxy, int nType, QWidget* parent)
{
    QControlComWidget* control = MakeControl(nType, parent);
    if (!control)
        return nullptr;
    control->setTitle(GetTypeDisplayName(nType));
    control->setBindStatus(false);
    control->setDeviceMgrSvr(proxy);
    return control;
}
