#include "StartSteps.h"

#include <wirecraft/SslDgram.h>

#include <openssl/ssl.h>

namespace Varnak {
namespace Wirecraft {

// No media receivers in this build yet: nothing to start or end.

void StartReceiverPools(int, const ThreadSettings&) {}

void StopReceiverPools() {}

void SetReceiverPeriod(int) {}

void StartTls()
{
    // Idempotent; OpenSSL frees its own state when the process ends. The
    // DTLS servers' ticket keys and cookie secret last for the process.
    OPENSSL_init_ssl(0, nullptr);
    CSslDgram::Init();
}

void StopTls() {}

} // namespace Wirecraft
} // namespace Varnak
