// Captions of a block: up to 8 slots, read and written whole.
#include "SplitOps.h"
#include "WallRecords.h"

#include <vqnetsdk/VqNetWall.h>

#include <algorithm>

using namespace vqnet;

// Answers with the captions of the block found by channel. Only nWindow -1 is accepted, so a
// caller cannot ask for one window's captions.
VQNET_API int VQNET_GetSplitOSD(long lLoginId, const VQ_IN_SPLIT_GET_OSD* pInParam, VQ_OUT_SPLIT_GET_OSD* pOutParam,
                                int nWaitTime)
{
    return readWalls("VQNET_GetSplitOSD", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam) || pInParam->nWindow != -1)
            return SimStatus::InvalidParam;
        // All slots are checked, including those that will stay unused, before anything is
        // written, so a refused call leaves the output as it was.
        for (const auto& slot : pOutParam->stuOSD)
            if (!sized(&slot))
                return SimStatus::InvalidParam;
        SimBlockRef b = wallops::blockByChannel(e.dec, pInParam->nChannel);
        if (!b)
            return SimStatus::NoSuchObject;
        // With 3 captions on the block, slots 0 to 2 are filled and nOSDNum is 3; the later slots
        // keep what the caller had in them.
        const int n = std::min<int>(static_cast<int>(b.block->captions.size()), VQ_MAX_SPLIT_OSD);
        for (int i = 0; i < n; ++i)
            fillCaption(b.block->captions[i], &pOutParam->stuOSD[i]);
        pOutParam->nOSDNum = n;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_SetSplitOSD(long lLoginId, const VQ_IN_SPLIT_SET_OSD* pInParam, VQ_OUT_RESULT* pOutParam,
                                int nWaitTime)
{
    return editWalls("VQNET_SetSplitOSD", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam) || pInParam->nWindow != -1 || pInParam->nOSDNum < 0 ||
            pInParam->nOSDNum > VQ_MAX_SPLIT_OSD)
            return SimStatus::InvalidParam;
        // The whole list is built before setCaptions runs, so a badly sized slot in the middle
        // changes nothing on the block. A count of 0 passes the checks and hands over an empty
        // list.
        std::vector<velmora::sim::SimCaption> captions;
        for (int i = 0; i < pInParam->nOSDNum; ++i) {
            if (!sized(&pInParam->stuOSD[i]))
                return SimStatus::InvalidParam;
            captions.push_back(captionOf(pInParam->stuOSD[i]));
        }
        return wallops::setCaptions(e, wallops::blockByChannel(e.dec, pInParam->nChannel), pInParam->nOSDNum, captions);
    });
}
