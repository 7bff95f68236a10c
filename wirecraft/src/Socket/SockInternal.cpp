#include "SockInternal.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>

namespace Varnak {
namespace Wirecraft {

unsigned AddressFamilyType(const CSockAddr& addr)
{
    if (addr.GetType() == SOCKADDR_TYPE_STORAGE)
        return static_cast<const CSockAddrStorage&>(addr).GetInputType();
    return addr.GetType();
}

int PortOf(const CSockAddr& addr)
{
    sockaddr_storage form{};
    if (addr.GetAddr(reinterpret_cast<sockaddr*>(&form)) == nullptr)
        return 0;
    if (form.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(form).sin_port);
    if (form.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(form).sin6_port);
    return 0;
}

namespace {

void logOptionFailure(const void* object, const char* what, int fd, int error, const char* function)
{
    Bedrock::logFilter(Bedrock::LogError, "Unknown", __FILE__, function, __LINE__, "Unknown",
                       "[%s:%d] this:%p tid:%d, %s failed! fd[%d], error:%d, %s\n", Detail::baseName(__FILE__),
                       __LINE__, object, Bedrock::CThread::getCurrentThreadID(), what, fd, error, SockErrorText(error));
}

} // namespace

int SetIntOption(const void* object, int fd, int level, int name, int value)
{
    if (setsockopt(fd, level, name, &value, sizeof value) == 0)
        return 0;
    logOptionFailure(object, "setsockopt", fd, errno, __PRETTY_FUNCTION__);
    return -1;
}

int GetIntOption(const void* object, int fd, int level, int name)
{
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(fd, level, name, &value, &length) == 0)
        return value;
    logOptionFailure(object, "getsockopt", fd, errno, __PRETTY_FUNCTION__);
    return -1;
}

} // namespace Wirecraft
} // namespace Varnak
