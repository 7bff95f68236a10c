// The wall selector: paging, current and selected marks, elision, the list form.
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"
#include "selector/TvWallListWidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TvWallNavInfo_t Wall(long devId, int layoutId, const std::string& name, bool enabled = true)
{
    TvWallNavInfo_t info;
    info.devId = devId;
    info.layoutId = layoutId;
    info.name = name;
    info.enabled = enabled;
    return info;
}

// Gives the positions of the buttons on the current page. It asks isHidden, a button's own state,
// because isVisible would be false for all of them as long as the bar itself is not shown.
QList<int> Shown(const QTvWallNavWidget& bar)
{
    QList<int> shown;
    for (int i = 0; i < bar.Buttons().size(); ++i)
        if (!bar.Buttons()[i]->isHidden())
            shown << i;
    return shown;
}

} // namespace

// The last page is filled up from the left instead of holding just the rest: with five walls it
// starts at 5 - 3 = 2 and shows 2, 3, 4, so wall 2 is on both pages. With three walls or fewer,
// paging changes nothing.
TEST(WallSelector, PagingShowsThreeAndTheLastPageHoldsTheLastThree)
{
    struct Case {
        int walls;
        QList<int> first, afterNext, afterPrev;
    };
    const Case cases[] = {
        {4, {0, 1, 2}, {1, 2, 3}, {0, 1, 2}},
        {5, {0, 1, 2}, {2, 3, 4}, {0, 1, 2}},
        {3, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}},
        {2, {0, 1}, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        QTvWallNavWidget bar;
        for (int i = 0; i < c.walls; ++i)
            bar.AddTvWall(Wall(7, i, "W" + std::to_string(i)));
        EXPECT_EQ(Shown(bar), c.first) << c.walls << " walls";
        bar.nextPage();
        EXPECT_EQ(Shown(bar), c.afterNext) << c.walls << " walls";
        bar.prePage();
        EXPECT_EQ(Shown(bar), c.afterPrev) << c.walls << " walls";
    }
}

// Every added wall sends the exist signal, but a removal sends it only when the last wall goes:
// five adds and one final removal make six, the last carrying false. All walls share a name here,
// so the ids alone tell them apart.
TEST(WallSelector, RemovalReturnsToTheFirstPageAndExistSignalsFollow)
{
    QTvWallNavWidget bar;
    QSignalSpy exist(&bar, &QTvWallNavWidget::sgnTVWallExistStatus);
    for (int i = 0; i < 5; ++i)
        bar.AddTvWall(Wall(7, i, "W"));
    EXPECT_EQ(exist.count(), 5);
    bar.nextPage();
    bar.RemoveTvWall(7, 4);
    EXPECT_EQ(Shown(bar), QList<int>({0, 1, 2}));
    for (int i = 0; i < 4; ++i)
        bar.RemoveTvWall(7, i);
    ASSERT_EQ(exist.count(), 6);
    EXPECT_FALSE(exist.last().at(0).toBool());
    EXPECT_FALSE(bar.IsTvWallExist(7, 0));
}

TEST(WallSelector, CurrentAndFirstEnabled)
{
    QTvWallNavWidget bar;
    long devId = -1;
    int layoutId = -1;
    QString name;
    EXPECT_FALSE(bar.SelectFirstTvWall());
    EXPECT_FALSE(bar.GetCurrentTvWall(devId, layoutId, name));
    bar.AddTvWall(Wall(3, 0, "off", false));
    bar.AddTvWall(Wall(4, 2, "on"));
    bar.AddTvWall(Wall(3, 1, "also"));
    // The wall added first is disabled and must be passed over, so the answer is device 4, layout
    // 2.
    EXPECT_TRUE(bar.GetFirstEnabledTvWall(devId, layoutId, name));
    EXPECT_EQ(devId, 4);
    EXPECT_EQ(layoutId, 2);
    bar.SetCurrentTvWall(3, 1);
    EXPECT_TRUE(bar.IsCurrentTvWall(3, 1));
    EXPECT_TRUE(bar.IsCurrentTvWallEnabled());
    QList<int> ids;
    bar.GetLayoutIDs(3, ids);
    // Device 3 gets both its layouts, the disabled one included, though a wall of device 4 was
    // added between them.
    EXPECT_EQ(ids, QList<int>({0, 1}));
    QMap<long, QMap<int, QString>> all;
    bar.GetAllTvWalls(all);
    EXPECT_EQ(all[3][1], "also");
    bar.ClearCurrentTvWall();
    EXPECT_FALSE(bar.GetCurrentTvWall(devId, layoutId, name));
}

TEST(WallSelector, LongNamesElideWithTheFullNameAsTip)
{
    QTvWallNav nav;
    nav.SetTvWallInfo(Wall(1, 0, "A very long wall name that cannot fit into one hundred pixels"));
    // Either ending is accepted, because Qt writes three dots when the font has no ellipsis
    // character.
    EXPECT_TRUE(nav.Button()->text().endsWith(QChar(0x2026)) || nav.Button()->text().endsWith("..."));
    EXPECT_EQ(nav.Button()->toolTip(), "A very long wall name that cannot fit into one hundred pixels");
    // A name that fits must replace the shortened text whole, with no ellipsis left over.
    nav.SetTvWallInfo(Wall(1, 0, "Hall"));
    EXPECT_EQ(nav.Button()->text(), "Hall");
}

// A plain checkable button would switch off at the second click. Here it has to stay checked and
// send the signal again, so a user can ask for the shown wall once more.
TEST(WallSelector, ReClickingACheckedWallAnnouncesItAgain)
{
    QTvWallNavWidget bar;
    bar.AddTvWall(Wall(9, 1, "Hall"));
    bar.show();
    QSignalSpy shown(&bar, &QTvWallNavWidget::sgnTVWallShow);
    QPushButton* button = bar.Buttons().first()->Button();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.last().at(0).value<long>(), 9);
    EXPECT_EQ(shown.last().at(1).toInt(), 1);
    EXPECT_TRUE(bar.IsCurrentTvWall(9, 1));
    // Taking away the selected mark must leave the current wall as it is; the two are kept apart.
    bar.SetSelectedStatus(bar.FindTvWallNav(9, 1), false, false);
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(bar.IsCurrentTvWall(9, 1));
}

TEST(WallSelector, ListFormHeightsAndClicks)
{
    struct Case {
        int walls;
        int height;
    };
    // Both heights fit rows of 35 pixels with at most five in view: 2 x 35 = 70, while seven walls
    // would need 245 and stop at 5 x 35 = 175.
    for (const Case& c : {Case{7, 175}, Case{2, 70}}) {
        TvWallListWidget list;
        QMap<long, QMap<int, QString>> walls;
        // Even numbers go to device 10 and odd ones to 20. QMap sorts by key, so the first item is
        // device 10 with layout 0 and the last belongs to device 20, whatever the number of walls
        // here.
        for (int i = 0; i < c.walls; ++i)
            walls[i % 2 ? 20 : 10][i] = QString("W%1").arg(i);
        list.SetTvWallList(walls);
        EXPECT_EQ(list.height(), c.height);
        EXPECT_EQ(list.Items().size(), c.walls);
        long devId = 0;
        int layoutId = 0;
        QString name;
        list.Items().first()->GetItemInfo(devId, layoutId, name);
        EXPECT_EQ(devId, 10);
        EXPECT_EQ(layoutId, 0);
        QSignalSpy clicked(&list, &TvWallListWidget::sgnItemClicked);
        list.show();
        list.Items().last()->click();
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.first().at(0).value<long>(), 20);
        // Choosing an item also closes the list.
        EXPECT_FALSE(list.isVisible());
    }
}
