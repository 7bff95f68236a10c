#pragma once
// Error codes of the device network SDK and its configuration SDK. A login
// writes one of them into its error output; every other failed call leaves
// it for VQNET_GetLastError() of the calling thread.

#define VQ_NOERROR             0
#define VQ_ERR_PASSWORD        1  // login: wrong password
#define VQ_ERR_USER            2  // login: no such user on the device
#define VQ_ERR_TIMEOUT         3  // the device did not answer within the wait
#define VQ_ERR_RELOGIN         4  // reserved
#define VQ_ERR_LOCKED          5  // login: account locked
#define VQ_ERR_BLACKLIST       6  // reserved
#define VQ_ERR_BUSY            7  // the device refused: busy
#define VQ_ERR_CONNECT         8  // login: no device answers at that address and port
#define VQ_ERR_NETWORK         9  // the link to the device is down
#define VQ_ERR_NOINIT          10 // VQNET_Init was not called
#define VQ_ERR_INVALID_HANDLE  11 // unknown or logged-out handle
#define VQ_ERR_INVALID_PARAM   12 // null pointer, bad size field, bad channel, bad count
#define VQ_ERR_BUFFER_SMALL    13 // the answer does not fit the caller's buffer
#define VQ_ERR_UNSUPPORTED     14 // the device does not offer this query or method
#define VQ_ERR_NO_CONFIG       15 // the device has no configuration of that name
#define VQ_ERR_PARSE           16 // a configuration text could not be parsed or packed
#define VQ_ERR_HANDLES         17 // no handle left in this process
#define VQ_ERR_BAD_CHANNEL     18 // no such channel on the device
#define VQ_ERR_BAD_STREAM_TYPE 19 // real play: the device offers no stream of that type
