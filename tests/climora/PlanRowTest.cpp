// The plan row of two controllers, "Hall A" and "Hall B", under the skin's
// style sheet: however many plans there are, at 1280 x 720 and maximised,
// every plan can be brought into view with the row's arrows and shows its
// name whole with its controller's (and the mark of a controller it waits
// for), measured by each button's text against its room; a waiting
// controller's buttons are greyed in both skins.
#include "CaseName.h"
#include "TwoControllersFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The kit's style sheets and the page's, as the program loads them for `skin`.
QString SkinSheet(const QString& skin)
{
    QByteArray sheet;
    const QDir kit("./Skin/" + skin + "/NxGui/CSS");
    QStringList files;
    for (const QString& name : kit.entryList(QDir::Files, QDir::Name))
        files.append(kit.filePath(name));
    files.append("./Skin/" + skin + "/AMBIX/AMBIX.css");
    for (const QString& path : files) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        sheet += file.readAll();
    }
    return QString::fromUtf8(sheet);
}

// The plans of a hall: a few of every day's, then numbered ones (at most 16).
std::string PlanName(const std::string& hall, int i)
{
    static const char* const kDay[] = {"Morning", "Evening", "Meeting", "Lecture", "Cleaning", "Night", "会议模式"};
    const int days = static_cast<int>(sizeof kDay / sizeof kDay[0]);
    return hall + "-" + (i < days ? std::string(kDay[i]) : "Plan " + std::to_string(i + 1));
}

// The width a button gives its text: its own less the skin's margin, border and padding.
int TextRoom(QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

class PlanRowOfTwo : public TwoControllers {
protected:
    void TearDown() override
    {
        TwoControllers::TearDown();
        qApp->setStyleSheet(QString());
    }

    // Hall A with `onA` plans and Hall B with `onB`, in the device list in
    // that order, under the skin's style sheet; done once the row shows them all.
    void StartWithPlans(const QString& skin, int onA, int onB)
    {
        qApp->setStyleSheet(SkinSheet(skin));
        ASSERT_NO_FATAL_FAILURE(StartWithLayout({LayoutComponent(7, 0, 0, 400, 260)}));
        const auto plans = [](const std::string& hall, int count) {
            return [hall, count](AmbixSim::FakeController& c) {
                for (int i = 0; i < count; ++i)
                    c.AddScene(PlanName(hall, i), {Step("lamp-1", "CommLight", "<Power>On</Power>")});
            };
        };
        ASSERT_NO_FATAL_FAILURE(StartController(m_a, DevicesA(), plans("A", onA), "Hall A"));
        ASSERT_NO_FATAL_FAILURE(StartController(m_b, DevicesB(), plans("B", onB), "Hall B"));
        ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == static_cast<std::size_t>(onA + onB) && Settled(); }))
            << PlanTexts().join(",").toStdString();
    }

    // B logs out: its plans stay, greyed, waiting for it.
    void LetBGo()
    {
        ASSERT_NO_FATAL_FAILURE(Logout(m_b));
        ASSERT_TRUE(WaitFor([this] {
            for (QPushButton* button : PlanButtons())
                if (button->property("AllName").toString().startsWith("B-") && button->isEnabled())
                    return false;
            return true;
        }));
        Pump();
    }

    QWidget* Strip() const { return m_pagePtr->findChild<QWidget*>("planView"); }
    QToolButton* Arrow(const char* name) const { return m_pagePtr->findChild<QToolButton*>(name); }

    // The button shows whole where the row shows its plans, between "新建预案" and "导入".
    bool ShownWhole(QPushButton* button) const
    {
        QWidget* window = m_pagePtr->window();
        QWidget* view = Strip();
        const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
        const QRect shown(view->mapTo(window, QPoint(0, 0)), view->size());
        const int from = Button("btnNewPlan")->mapTo(window, QPoint(Button("btnNewPlan")->width(), 0)).x();
        const int to = Button("btnImport")->mapTo(window, QPoint(0, 0)).x();
        return button->isVisible() && shown.contains(place) && place.left() >= from && place.right() < to;
    }

    // The plans shown whole at some point while the operator goes through
    // the row with its arrows, from its start to its end.
    std::set<QPushButton*> PlansFound()
    {
        std::set<QPushButton*> found;
        QToolButton* back = Arrow("btnPlansBack");
        QToolButton* forward = Arrow("btnPlansForward");
        if (!back || !forward)
            return found;
        for (int i = 0; i < 40 && back->isVisible() && back->isEnabled(); ++i)
            Click(back);
        for (int i = 0; i < 40; ++i) {
            Pump(10);
            for (QPushButton* button : PlanButtons())
                if (ShownWhole(button))
                    found.insert(button);
            if (!forward->isVisible() || !forward->isEnabled())
                break;
            Click(forward);
        }
        return found;
    }
};

struct RowCase {
    const char* what;
    int onA;
    int onB;
    bool bWaits; // B logged out: its plans wait for it
};

struct WindowSize {
    const char* what;
    QSize size;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.what;
}

void PrintTo(const WindowSize& c, std::ostream* os)
{
    *os << c.what;
}

class FullRow : public PlanRowOfTwo, public ::testing::WithParamInterface<std::tuple<RowCase, WindowSize>> {};

TEST_P(FullRow, EveryPlanCanBeFoundWithItsNameAndControllerWhole)
{
    const RowCase row = std::get<0>(GetParam());
    ASSERT_NO_FATAL_FAILURE(StartWithPlans("DustyBlue", row.onA, row.onB));
    if (row.bWaits) {
        ASSERT_NO_FATAL_FAILURE(LetBGo());
    }
    m_host->resize(std::get<1>(GetParam()).size);
    Pump(100);

    const std::vector<QPushButton*> buttons = PlanButtons();
    ASSERT_EQ(buttons.size(), static_cast<std::size_t>(row.onA + row.onB));
    const QString waiting = QCoreApplication::translate("QAmbixMainWidget", "%1, waiting for its controller");
    for (QPushButton* button : buttons) {
        const QString name = button->property("AllName").toString();
        const bool ofB = name.startsWith("B-");
        QString whole = name + (ofB ? "（Hall B）" : "（Hall A）");
        if (ofB && row.bWaits)
            whole = waiting.arg(whole);
        EXPECT_EQ(button->text(), whole) << "shown whole";
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), TextRoom(button))
            << button->text().toStdString() << " in a button " << button->width() << " pixels wide";
        EXPECT_EQ(button->isEnabled(), !(ofB && row.bWaits)) << name.toStdString();
    }
    ASSERT_NE(Strip(), nullptr);
    const std::set<QPushButton*> found = PlansFound();
    for (QPushButton* button : buttons)
        EXPECT_EQ(found.count(button), 1u) << button->text().toStdString() << " never shows whole";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullRow,
    ::testing::Combine(::testing::Values(RowCase{"7 plans of one hall", 7, 0, false},
                                         RowCase{"16 plans of one hall", 16, 0, false},
                                         RowCase{"19 plans of two halls", 16, 3, false},
                                         RowCase{"7 plans, 3 waiting for their hall", 4, 3, true}),
                       ::testing::Values(WindowSize{"1280x720", QSize(1280, 720)},
                                         WindowSize{"maximised", QSize(1920, 1080)})),
    [](const ::testing::TestParamInfo<std::tuple<RowCase, WindowSize>>& info) {
        return CaseName((std::string(std::get<0>(info.param).what) + " " + std::get<1>(info.param).what).c_str());
    });

// The lightness of the text on the button, as drawn: the pixel of its text
// room farthest in lightness from the button's face.
int TextLightness(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int face = qGray(image.pixel(room.left() + 1, 3));
    int ink = face;
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            if (std::abs(gray - face) > std::abs(ink - face))
                ink = gray;
        }
    return ink;
}

class GreyedPlans : public PlanRowOfTwo, public ::testing::WithParamInterface<const char*> {};

TEST_P(GreyedPlans, AWaitingControllersPlansAreDrawnGreyed)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPlans(GetParam(), 2, 2));
    ASSERT_NO_FATAL_FAILURE(LetBGo());
    const std::vector<QPushButton*> buttons = PlanButtons();
    ASSERT_EQ(buttons.size(), 4u);
    ASSERT_TRUE(buttons[0]->isEnabled());
    ASSERT_FALSE(buttons[2]->isEnabled());
    const int enabled = TextLightness(buttons[0]);
    const int waiting = TextLightness(buttons[2]);
    EXPECT_GE(std::abs(enabled - waiting), 40) << "text lightness " << enabled << " and, waiting, " << waiting;
}

INSTANTIATE_TEST_SUITE_P(Skins, GreyedPlans, ::testing::Values("DustyBlue", "Dark"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
