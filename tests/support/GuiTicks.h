#pragma once
// A 10 ms timer on the GUI thread, counting its turns: a GUI thread that waits
// on a device turns it no more.
#include <QObject>
#include <QTest>
#include <QTimer>

class GuiTicks {
public:
    GuiTicks()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_count; });
        m_timer.start();
    }
    // True once the timer turned that many more times, within ms.
    bool TurnAgain(int turns = 3, int ms = 3000)
    {
        const int before = m_count;
        return QTest::qWaitFor([&] { return m_count >= before + turns; }, ms);
    }

private:
    int m_count = 0;
    QTimer m_timer;
};
