#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

// Holds TCP ports of the search range on 127.0.0.1 for the life of the object.
class HeldPorts {
public:
    HeldPorts(int first, int last)
    {
        for (int port = first; port <= last; ++port) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<unsigned short>(port));
            if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                m_fds.push_back(fd);
                m_ports.push_back(port);
            } else if (fd >= 0) {
                ::close(fd); // in use by someone else: just as taken
            }
        }
    }
    HeldPorts(const HeldPorts&) = delete;
    HeldPorts& operator=(const HeldPorts&) = delete;
    ~HeldPorts()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    const std::vector<int>& Ports() const { return m_ports; }

private:
    std::vector<int> m_fds;
    std::vector<int> m_ports;
};
