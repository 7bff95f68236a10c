/*
 * Passes takeEnded on to handEnded, with no step of its own.
 */
#include "PoolCalls.h"

void PoolCallsBase::takeEnded()
{
    handEnded();
}
