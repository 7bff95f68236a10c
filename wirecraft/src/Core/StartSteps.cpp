#include "StartSteps.h"

#include <wirecraft/SslDgram.h>

#include <openssl/ssl.h>

namespace Varnak {
namespace Wirecraft {

// The media receivers' steps are in Tool/ReceiverPool.cpp.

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
