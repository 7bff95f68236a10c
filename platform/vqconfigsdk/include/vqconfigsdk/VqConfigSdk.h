#pragma once
// Configuration SDK: turns the device's named configuration texts into fixed
// records and back. Pure text work, no device involved.
//
// Text form (JSON): the whole table is an array with one object per record,
// one record is a single object. Records are caller-allocated and zero-filled;
// the SDK writes the size fields itself. Texts are cut to their fields with
// a terminating NUL, on UTF-8 character boundaries.

#include <vqconfigsdk/VqConfigTypes.h>
#include <vqnetsdk/VqNetErrors.h>

#define VQCFG_API extern "C" __attribute__((visibility("default")))

// Parses pszText of configuration pszName into records at pOutBuf (room for
// dwOutBufSize / record-size records; extra entries of the text are dropped).
// pReserved must be null. Non-zero = parsed; 0 = unknown name, malformed text
// or a buffer smaller than one record (reason from VQNET_GetLastError).
VQCFG_API int VQNET_ParseData(const char* pszName, const char* pszText, void* pOutBuf, uint32_t dwOutBufSize,
                              void* pReserved);

// Packs records into a text: dwInBufSize / record-size records, always as an
// array (a one-element array is accepted where one channel is written).
// Non-zero = packed into pszOutText (NUL-terminated); 0 when the text does not
// fit or the name is unknown.
VQCFG_API int VQNET_PacketData(const char* pszName, const void* pInBuf, uint32_t dwInBufSize, char* pszOutText,
                               uint32_t dwOutTextSize);

// Same as VQNET_ParseData, also telling how many records were written.
VQCFG_API int VQNET_ParseDataEx(const char* pszName, const char* pszText, void* pOutBuf, uint32_t dwOutBufSize,
                                int* pnRetCount);
