// The relay shows a device's later status record in place of an earlier one
// only when the later one covers it. Checked on the real controls: from
// several states a control can be in (bound or not, pop-ups opened or not,
// showing one record or another), every pair of records the rule calls
// covered leaves the control exactly as the later record alone, in its
// pixels, texts, tool tips, check marks and flags. A few rows show why a pair
// is not covered.
#include "controls/AmbixStatusRecord.h"
#include "controls/QAirconditionerControl.h"
#include "controls/QControlFactory.h"
#include "controls/QControlFrame.h"
#include "controls/QCurtainControl.h"
#include "controls/QEnvironmentalDetectorControl.h"
#include "controls/QLightControl.h"
#include "controls/QVolumeControl.h"
#include "controls/StatusCover.h"
#include "gauges/QIconButton.h"
#include "gauges/QIconTitleButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Component type codes of the device types 0..5.
const int kComponentTypes[] = {7, 12, 10, 9, 11, 8};

// Clears the whole record before anything is set, so fields a sample leaves alone are zero and two
// records differ only where their `fill` differs. `fill` runs last, after the identity texts are
// in place.
AmbixStatusRecord Record(int type, const std::function<void(AmbixStatusRecord&)>& fill)
{
    AmbixStatusRecord r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.head.DeviceID, "device-1");
    std::strcpy(r.head.DeviceType, DeviceTypeText(type));
    fill(r);
    return r;
}

// Records of each type, online and offline, with the values whose display
// depends on what came before (a stroke or brightness outside the pictures,
// an unknown mode or fan speed) beside ordinary ones.
std::vector<AmbixStatusRecord> Samples(int type)
{
    // The order of these loops fixes the sample indexes that NotCoveredCase rows use, so new
    // values shift them. Online records come first, which makes the first sample an online one and
    // the last an offline one.
    std::vector<AmbixStatusRecord> samples;
    for (int online : {1, 0}) {
        switch (type) {
        case AMBIX_COMM_LIGHT:
            // On also takes 2, neither 0 nor 1, giving six light samples with the online and
            // offline rounds.
            for (int on : {1, 0, 2})
                samples.push_back(Record(type, [=](AmbixStatusRecord& r) {
                    r.commLight.Online = online;
                    r.commLight.On = on;
                }));
            break;
        case AMBIX_LEVEL_LIGHT:
            for (int on : {1, 0})
                for (int bright : {50, 20, 140})
                    samples.push_back(Record(type, [=](AmbixStatusRecord& r) {
                        r.levelLight.Online = online;
                        r.levelLight.On = {true, on};
                        r.levelLight.Bright = {true, bright};
                    }));
            break;
        case AMBIX_CURTAIN:
            // Online strokes 55, 5, 110 and -20 are indexes 0 to 3, and the same strokes offline
            // are 4 to 7.
            for (int shading : {55, 5, 110, -20})
                samples.push_back(Record(type, [=](AmbixStatusRecord& r) {
                    r.curtain.Online = online;
                    r.curtain.Shading = {true, shading};
                }));
            break;
        case AMBIX_AIR_CONDITION: {
            // Each pair is a mode and a fan speed. Online index 1 holds mode 4 with speed 3, index
            // 2 holds mode 7 with speed 1, and index 3 holds mode 2 with speed 9; On alternates 0,
            // 1, 0, 1.
            const int modes[][2] = {{2, 1}, {4, 3}, {7, 1}, {2, 9}};
            for (int i = 0; i < 4; ++i)
                samples.push_back(Record(type, [=](AmbixStatusRecord& r) {
                    r.airCondition.Online = online;
                    r.airCondition.On = {true, i % 2};
                    r.airCondition.Temperature = {true, 18 + i};
                    r.airCondition.Mode = {true, modes[i][0]};
                    r.airCondition.WindSpeed = {true, modes[i][1]};
                }));
            break;
        }
        case AMBIX_ENVIRONMENT_MONITOR:
            // Two readings far apart: 20, 45 and 12, then 31, 60 and 300.
            for (int i : {0, 1})
                samples.push_back(Record(type, [=](AmbixStatusRecord& r) {
                    r.environment.Online = online;
                    r.environment.Temperature = 20 + 11 * i;
                    r.environment.Humidity = 45 + 15 * i;
                    r.environment.PM25 = 12 + 288 * i;
                }));
            break;
        // Every type without a case of its own is filled as audio, so a new device type needs a
        // case here as well as an entry in kComponentTypes. Only the first channel is set; volume
        // is -20 unmuted, then 5 muted.
        default:
            for (int i : {0, 1})
                samples.push_back(Record(type, [=](AmbixStatusRecord& r) {
                    r.audio.Online = online;
                    r.audio.Mute = {true, i};
                    r.audio.Channels[0].Volume = {true, -20 + 25 * i};
                    r.audio.Channels[0].Mute = {true, i};
                }));
            break;
        }
    }
    return samples;
}

// A state a control can be in before the records come.
struct Start {
    const char* name;
    bool bound;        // while it showed its sample
    bool boundAfter;   // afterwards
    // Make heeds this for the air conditioner alone; for other types the flag changes nothing.
    bool popupsOpened; // the air conditioner's mode and fan pop-ups were opened once
    bool lastSample;   // it showed the last sample (else the first)
};
// The not-covered rows pick entries by position (0, 1 and 3), so add new states at the end.
const Start kStarts[] = {
    {"bound, showing the first sample", true, true, false, false},
    {"bound, pop-ups opened, showing the last sample", true, true, true, true},
    {"unbound, showing the last sample", false, false, false, true},
    {"unbound after showing the first sample, pop-ups opened", true, false, true, false},
};

struct Shown {
    QImage pixels;
    QString texts;
};

// Builds a control in a chosen state, feeds it records through initControl as raw status, and
// reads back everything comparable. Make must give the same result each time for the same
// arguments, because BothWays compares two separately built controls.
class StatusCover : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> Make(int type, const Start& start)
    {
        QControlComWidget* control = QControlFactory::GetInstance()->createControl(nullptr, kComponentTypes[type],
                                                                                   nullptr);
        // The factory hands back the control interface, so a cross-cast finds the widget. The
        // unique_ptr owns the object from here on, and `control` is just a second pointer to it.
        auto widget = std::unique_ptr<QWidget>(dynamic_cast<QWidget*>(control));
        widget->resize(616, 430);
        control->setBindStatus(start.bound);
        if (start.popupsOpened && type == AMBIX_AIR_CONDITION) {
            // The click slots are invoked by name, so these strings must match the slots. On the
            // same thread they run before invokeMethod returns, which lets the loop below hide
            // what they opened.
            QMetaObject::invokeMethod(widget.get(), "on_m_btnMode_clicked");
            QMetaObject::invokeMethod(widget.get(), "on_m_btnSpeed_clicked");
            for (QWidget* popup : widget->findChildren<QWidget*>())
                if (popup->windowFlags() & Qt::Popup)
                    popup->hide();
        }
        const std::vector<AmbixStatusRecord> samples = Samples(type);
        Show(widget.get(), start.lastSample ? samples.back() : samples.front());
        // The binding changes only after the sample was shown, so what the control set while
        // bound, or unbound, is still there when the tested records arrive.
        control->setBindStatus(start.boundAfter);
        return widget;
    }

    // Takes the record by value because initControl receives a pointer into it: the caller's
    // sample stays unchanged, and the pointer is good only until this call returns.
    static void Show(QWidget* widget, AmbixStatusRecord record)
    {
        dynamic_cast<QControlComWidget*>(widget)->initControl(&record.head);
    }

    // Everything the control shows or keeps for its next command.
    static Shown Read(QWidget* widget)
    {
        Shown shown;
        shown.pixels = QImage(widget->size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents and the render below draws no window background, so
        // without this fill untouched pixels could differ between equal controls.
        shown.pixels.fill(Qt::transparent);
        widget->render(&shown.pixels, QPoint(), QRegion(), QWidget::DrawChildren);
        auto* frame = dynamic_cast<QControlFrame*>(widget);
        shown.texts = QString("online %1 bound %2 exists %3\n")
                          .arg(frame->isOnline())
                          .arg(frame->isBinded())
                          .arg(frame->deviceExist());
        // These blocks add the values the control itself reports; a cast that does not fit the
        // type yields null and adds nothing.
        if (auto* air = dynamic_cast<QAirconditionerControl*>(widget))
            shown.texts += QString("air %1 %2 %3 %4\n")
                               .arg(air->switchStatus())
                               .arg(air->getCurrentTemperature())
                               .arg(air->getAirconditionerMode())
                               .arg(air->getWindSpeedMode());
        if (auto* dimmer = dynamic_cast<QLightControl*>(widget))
            shown.texts += QString("dimmer %1 %2\n").arg(dimmer->switchStatus()).arg(dimmer->getLightBrightness());
        if (auto* curtain = dynamic_cast<QCurtainControl*>(widget))
            shown.texts += QString("stroke %1\n").arg(curtain->getCurtainStroke());
        if (auto* audio = dynamic_cast<QVolumeControl*>(widget))
            shown.texts += QString("volume %1\n").arg(audio->getVolume());
        if (auto* monitor = dynamic_cast<QEnvironmentalDetectorControl*>(widget))
            shown.texts += QString("monitor %1 %2 %3\n")
                               .arg(monitor->getTemperature())
                               .arg(monitor->getHumidity())
                               .arg(monitor->getPM());
        // Covers descendants at every depth, hidden ones too. Pop-ups are windows of their own,
        // which render leaves out, so their check marks are compared only through these texts.
        for (QWidget* part : widget->findChildren<QWidget*>()) {
            shown.texts += QString("%1 enabled %2 tip '%3' style '%4'")
                               .arg(part->objectName())
                               .arg(part->isEnabled())
                               .arg(part->toolTip(), part->styleSheet());
            if (auto* button = qobject_cast<QAbstractButton*>(part))
                shown.texts += QString(" checked %1").arg(button->isChecked());
            if (auto* icon = qobject_cast<QIconButton*>(part))
                shown.texts += " picture " + icon->pixmapName();
            if (auto* title = qobject_cast<QIconTitleButton*>(part))
                shown.texts += QString(" title '%1' online %2").arg(title->title()).arg(title->isOnline());
            shown.texts += "\n";
        }
        return shown;
    }

    // The control from `start` after `earlier` then `later`, and after `later` alone.
    std::pair<Shown, Shown> BothWays(int type, const Start& start, const AmbixStatusRecord& earlier,
                                     const AmbixStatusRecord& later)
    {
        // Two fresh controls are needed: reusing one would carry the earlier record into the run
        // that must not have seen it.
        std::unique_ptr<QWidget> both = Make(type, start);
        Show(both.get(), earlier);
        Show(both.get(), later);
        std::unique_ptr<QWidget> alone = Make(type, start);
        Show(alone.get(), later);
        return {Read(both.get()), Read(alone.get())};
    }
};

// Tries every ordered pair of samples, a record with itself included, and checks each covered pair
// from all four starts. For the light that is 36 pairs.
TEST_F(StatusCover, EveryCoveredPairLeavesTheControlAsTheLaterRecordAlone)
{
    for (int type = 0; type < kDeviceTypeCount; ++type) {
        const std::vector<AmbixStatusRecord> samples = Samples(type);
        int covered = 0;
        for (std::size_t e = 0; e < samples.size(); ++e)
            for (std::size_t l = 0; l < samples.size(); ++l) {
                // The rule promises nothing about pairs it does not cover, so they are skipped
                // here.
                if (!LaterStatusCovers(type, samples[e], samples[l]))
                    continue;
                ++covered;
                for (const Start& start : kStarts) {
                    SCOPED_TRACE(::testing::Message() << DeviceTypeText(type) << ", sample " << e << " then "
                                                      << l << ", " << start.name);
                    const auto [both, alone] = BothWays(type, start, samples[e], samples[l]);
                    // Texts are compared first since a mismatch prints both sides; the pixels can
                    // only report that they differ.
                    ASSERT_EQ(both.texts, alone.texts);
                    ASSERT_TRUE(both.pixels == alone.pixels);
                }
            }
        // Guards against passing with almost nothing checked: a rule that covered no pair would
        // never reach the comparisons above. The light, with six samples, needs at least six
        // covered pairs.
        EXPECT_GE(covered, static_cast<int>(samples.size())) << DeviceTypeText(type) << ": too few pairs covered";
    }
}

// One pair with the start from which its difference shows; from another start the same pair may
// look alike.
struct NotCoveredCase {
    const char* name;
    int type;
    int earlier; // sample indexes
    int later;
    Start start;
};

// Checks both halves: the rule must refuse the pair, and the control must really end up different.
// In the fan speed row, speed 3 then the unknown 9 differs from 9 alone, seen with the pop-ups
// opened. If a control stops keeping such traces, the second check fails and the row no longer
// justifies the refusal.
TEST_F(StatusCover, APairThatIsNotCoveredWouldShowSomethingElse)
{
    const std::vector<NotCoveredCase> cases = {
        {"a dimmer offline then online stays marked unbound", AMBIX_LEVEL_LIGHT, 6, 0, kStarts[0]},
        {"a curtain stroke without a picture keeps the picture before", AMBIX_CURTAIN, 0, 2, kStarts[1]},
        {"an unbound curtain offline loses its tool tip", AMBIX_CURTAIN, 4, 0, kStarts[3]},
        {"an unknown mode keeps the mode's tool tip", AMBIX_AIR_CONDITION, 1, 2, kStarts[0]},
        {"an unknown fan speed keeps the fan pop-up's mark", AMBIX_AIR_CONDITION, 1, 3, kStarts[1]},
    };
    for (const NotCoveredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AmbixStatusRecord> samples = Samples(c.type);
        EXPECT_FALSE(LaterStatusCovers(c.type, samples[c.earlier], samples[c.later]));
        const auto [both, alone] = BothWays(c.type, c.start, samples[c.earlier], samples[c.later]);
        EXPECT_TRUE(both.texts != alone.texts || both.pixels != alone.pixels);
    }
}

} // namespace
