#pragma once

// The page on the hall decoder with the device made late through the
// simulator's gates: the page's wait shortened for the give-up alone, the
// operator's clicks, and what the page told.
#include "RequestAnswersFixture.h"

#include <formkit/base/NxKitTime.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QTest>

#include <functional>

// The page waits 10 s for a window request: 0.5 s here, for the give-up only.
constexpr double kShortWait = 0.05;

class GivenUpRequests : public RequestAnswers {
public:
    void ClickWindow(int screen, int window)
    {
        QMdiSubWindow* sub = CanvasDriver::WindowWidget(Canvas(), screen, window);
        ASSERT_NE(sub, nullptr);
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    }
    // The page gives up on the request it holds at the device: told, then
    // the operator's time runs at its own pace again.
    void WaitForTheGiveUp(const QString& told)
    {
        EXPECT_TRUE(WaitFor([&] { return Told(told); })) << AllTold();
        NXGUI::SetKitTimeScale(1.0);
    }
    // A page that lets what the operator asks next reach the device ahead of
    // the request the device holds does it now.
    void LetItOvertakeIfItMay(const std::function<bool()>& done) { WaitFor(done, 500); }
    // Whether any window of the bottom-right block lists that channel in its
    // tour on the decoder.
    static bool DecoderToursChannel(int channel)
    {
        for (const QJsonValue& w : BlockWindows("decoder-hall", "hall-br"))
            for (const QJsonValue& entry : w.toObject().value("tour").toArray())
                if (entry.toObject().value("channel").toInt(-1) == channel)
                    return true;
        return false;
    }
    // A camera 3 dropped on the empty bottom-right block, whose open the
    // decoder does and then holds its answer past the page's wait; the read
    // after the give-up shows the window it opened, and the operator closes it.
    void DropAndCloseWhileTheOpenIsHeld()
    {
        OpenHallSettled();
        NXGUI::SetKitTimeScale(kShortWait);
        velmora::sim::SimControl::holdCalls("VQNET_OperateSplit", true, "decoder-hall", 1);
        ASSERT_TRUE(DropCamera(3));
        ASSERT_TRUE(WaitHeld("VQNET_OperateSplit"));
        WaitForTheGiveUp("The device did not answer opening a window in time.");
        ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Screen()) == 1 && Settled(); })) << AllTold();
        QTest::qWait(200); // the reads that follow the wall's
        CloseByTitle(Screen(), 0);
        EXPECT_TRUE(Told("The device has not yet finished what was asked of this block before: closing Window 1 "
                         "waits for it."))
            << AllTold();
    }
};

