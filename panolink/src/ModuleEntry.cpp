// Entry points of the Panolink module and the creator of its entity.

#include "SDKEntityImpl.h"

#include <foundation/ModuleExport.h>
#include <services/tvwall/TvWallBusNames.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

VELMORA_MODULE_ENTRY_POINTS("SDKEntityImpl")

namespace Panolink {
namespace {

void CreateSDKEntityImpl(SvrBusContext* pContext, const char* /*name*/)
{
    if (!pContext)
        return;
    boost::shared_ptr<SDKEntityImpl> pEntity(new SDKEntityImpl(pContext));
    pContext->RegisterObject(BusName::kComponent, boost::any(pEntity));
}

} // namespace

VELMORA_REGISTER_IMPL_OBJECT(CreateSDKEntityImpl);

} // namespace Panolink
