// The main window's pages go on loading behind the login dialog. A wall's captions
// are native sub-windows, and then anything that gives the hidden main window its
// own window while the dialog is up makes Qt create the pages' native windows under
// it there and then: the home page's among them, since Qt makes native the widgets
// beside a native one, up to the top. Once the operator is in, the home page must
// take the pointer, whatever gave the main window its window.
#include "LoginPluginFixture.h"

#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>

namespace {

struct PressCounter : QWidget {
    using QWidget::QWidget;
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A part of a page that shows a child once it is laid out, as the home page's
// plans show their add tile.
struct ShowsOnResize : QWidget {
    explicit ShowsOnResize(QWidget* parent) : QWidget(parent), tile(new QWidget(this)) { tile->hide(); }
    void resizeEvent(QResizeEvent*) override { tile->show(); }
    QWidget* tile;
};

// The main window in small, as the program builds it: a page stack with the home
// page shown and the wall page behind it, whose screen holds a window.
struct MainWindowInSmall {
    QWidget window;
    PressCounter* home = nullptr;
    QWidget* wallPage = nullptr;
    QMdiArea* screen = nullptr;
    QWidget* videoHost = nullptr;

    MainWindowInSmall()
    {
        window.resize(600, 400);
        auto* pages = new QStackedWidget(&window);
        pages->setGeometry(0, 0, 600, 400);
        home = new PressCounter();
        pages->addWidget(home);
        wallPage = new QWidget();
        pages->addWidget(wallPage);
        screen = new QMdiArea(wallPage);
        screen->setGeometry(0, 0, 600, 400);
        auto* wallWindow = new QMdiSubWindow();
        wallWindow->setWidget(new QLabel("Camera 1"));
        screen->addSubWindow(wallWindow);
        wallWindow->show();
        videoHost = new QWidget(wallWindow);
        videoHost->setAttribute(Qt::WA_DontCreateNativeAncestors);
        pages->setCurrentWidget(home);
    }

    // The wall's caption as the canvas makes it: native before it joins the screen.
    void AddCaption()
    {
        auto* caption = new QMdiSubWindow();
        caption->setWidget(new QLabel("Main hall"));
        caption->setAttribute(Qt::WA_DontCreateNativeAncestors);
        caption->setAttribute(Qt::WA_NativeWindow);
        screen->addSubWindow(caption, Qt::FramelessWindowHint);
        caption->show();
    }

    // A press on the home page, given to the window the platform would give it to.
    void PressHome()
    {
        QWindow* target = home->windowHandle();
        QPoint at(20, 20);
        if (!target) {
            target = window.windowHandle();
            at = home->mapTo(&window, at);
        }
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    }
};

struct Trigger {
    const char* name;
    std::function<void(MainWindowInSmall&)> giveWindow;
};

std::ostream& operator<<(std::ostream& out, const Trigger& trigger)
{
    return out << trigger.name;
}

class LoginBehindPages : public RunLoginPluginTest, public ::testing::WithParamInterface<Trigger> {};

TEST_P(LoginBehindPages, TheHomePageTakesThePointerAfterTheLogin)
{
    ASSERT_NO_FATAL_FAILURE(SetUpFirstOperator());
    MainWindowInSmall main;
    ASSERT_TRUE(LogInThroughTheDialog(&main.window, [&] {
        main.AddCaption();
        GetParam().giveWindow(main);
    }));

    main.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    main.PressHome();
    EXPECT_EQ(main.home->presses, 1) << "the home page ignores the pointer after the login";
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, LoginBehindPages,
    ::testing::Values(Trigger{"a_video_host_made_native", [](MainWindowInSmall& m) { m.videoHost->winId(); }},
                      Trigger{"a_window_of_the_wall_page_shown",
                              [](MainWindowInSmall& m) {
                                  auto* tool = new QWidget(m.wallPage, Qt::Tool);
                                  tool->show();
                                  tool->hide();
                              }},
                      Trigger{"the_main_window_maximised",
                              [](MainWindowInSmall& m) { m.window.setWindowState(Qt::WindowMaximized); }},
                      // A render lays the hidden window out as if shown: a page that
                      // shows a child then gives the window its own (Qt's trick
                      // that lets a hidden widget be grabbed).
                      Trigger{"a_widget_of_the_hidden_window_rendered",
                              [](MainWindowInSmall& m) {
                                  (new ShowsOnResize(m.home))->setGeometry(0, 0, 200, 50);
                                  auto* caption = m.screen->findChild<QLabel*>();
                                  QImage image(caption->size(), QImage::Format_ARGB32_Premultiplied);
                                  caption->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                              }}),
    [](const ::testing::TestParamInfo<Trigger>& info) { return std::string(info.param.name); });

} // namespace
