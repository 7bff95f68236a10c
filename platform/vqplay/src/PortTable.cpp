#include "PortTable.h"

#include <array>
#include <mutex>

namespace vqplay {

namespace {

struct Table {
    std::mutex mutex;
    std::array<std::shared_ptr<Port>, VQPLAY_MAX_PORTS + 1> ports; // [0] unused
    int next = 1;

    // At exit, ports still open are closed so no decode thread outlives us.
    ~Table()
    {
        for (auto& p : ports)
            if (p)
                p->release();
    }
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

int allocatePort()
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (int tried = 0; tried < VQPLAY_MAX_PORTS; ++tried) {
        const int number = t.next;
        t.next = number % VQPLAY_MAX_PORTS + 1;
        if (!t.ports[number]) {
            t.ports[number] = std::make_shared<Port>(number);
            return number;
        }
    }
    return 0;
}

std::shared_ptr<Port> findPort(int number)
{
    if (number < 1 || number > VQPLAY_MAX_PORTS)
        return nullptr;
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.ports[number];
}

bool freePort(int number)
{
    std::shared_ptr<Port> port;
    {
        if (number < 1 || number > VQPLAY_MAX_PORTS)
            return false;
        Table& t = table();
        std::lock_guard<std::mutex> lock(t.mutex);
        port = std::move(t.ports[number]);
    }
    if (!port)
        return false;
    // Closed outside the table's lock: it waits for the decode thread.
    port->release();
    return true;
}

} // namespace vqplay
