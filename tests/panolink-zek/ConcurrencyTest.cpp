// Many requests on one platform wall at once: tasks on every worker of the
// pool read and change what the back end remembers while the platform answers.

#include "ZekPanolinkFixture.h"

#include <algorithm>
#include <set>
#include <thread>

using namespace zektest;

namespace {

class WallConcurrency : public ZekPanolinkFixture {};

TEST_F(WallConcurrency, TasksOnOneWallKeepTheirWindowsApart)
{
    Load(7);
    const std::string joined = Key(2), left = Key(1);
    m_wall->tvWallSplit(m_device, 7, joined.c_str(), {Rect(0, 0, 1000, 1000), Rect(1000, 0, 2000, 1000)});
    Settle();
    Clear();
    const WindowSource_t source = Source("cam-1", "Gate");
    const TVWallRect_t place = Rect(0, 0, 4096, 4096);
    // Several callers at once, each posting a mix of requests on the same screen.
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&, c] {
            for (int i = 0; i < 25; ++i) {
                const int window = (c + i) % 4;
                switch (i % 6) {
                case 0:
                    m_wall->openWindow(m_device, joined.c_str(), 0, {}, {place});
                    break;
                case 1:
                    m_wall->setWindowTop(m_device, joined.c_str(), window);
                    break;
                case 2:
                    m_wall->moveWindow(m_device, joined.c_str(), window, &place);
                    break;
                case 3:
                    m_wall->setWindowSource(m_device, joined.c_str(), window, &source);
                    break;
                case 4:
                    m_wall->closeWindow(m_device, joined.c_str(), window);
                    break;
                case 5:
                    m_wall->getSingleTVWall(m_device, 7, "");
                    break;
                }
                if (i % 10 == 0)
                    m_wall->tvWallSplit(m_device, 7, left.c_str(), {place});
            }
        });
    for (auto& t : callers)
        t.join();
    const std::vector<std::string> lines = Take();
    EXPECT_FALSE(lines.empty());
    // Whatever the order, the platform holds each window once, within its capability.
    const std::vector<int> ids = WindowIds(State(), 7, 2);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_LE(ids.size(), 8u);
    // Every load answered, whatever ran beside it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l == "Single wall=7 usable=1 ok=1 screens=3"; }),
              16);
}

} // namespace
