// The thin styled controls: class names the sheet selects, the kit's scroll
// bars inside the kit's item views.
#include <gtest/gtest.h>

#include <formkit/inputs/NxCheckBox.h>
#include <formkit/views/NxListView.h>
#include <formkit/views/NxListWidget.h>
#include <formkit/views/NxScrollBar.h>

#include <QApplication>
#include <QCheckBox>

namespace {

TEST(ScrollBars, BothOrientationsAreKitScrollBars)
{
    NXGUI::NxHorScrollBar hor;
    NXGUI::NxVerScrollBar ver;
    NXGUI::NxScrollBar plain;
    NXGUI::NxScrollBar flat(Qt::Horizontal);
    EXPECT_NE(qobject_cast<NXGUI::NxScrollBar*>(&hor), nullptr);
    EXPECT_NE(qobject_cast<NXGUI::NxScrollBar*>(&ver), nullptr);
    EXPECT_EQ(hor.orientation(), Qt::Horizontal);
    EXPECT_EQ(ver.orientation(), Qt::Vertical);
    EXPECT_EQ(plain.orientation(), Qt::Vertical);
    EXPECT_EQ(flat.orientation(), Qt::Horizontal);
    // The class name comes from the meta-object, so it equals the subclass only if that class
    // declares Q_OBJECT; otherwise the base's name would appear and a sheet could not select it.
    EXPECT_STREQ(hor.metaObject()->className(), "NXGUI::NxHorScrollBar");
}

// The casts give null if a view still has Qt's own bars. The assertions then leave this helper
// before the pointers are used.
template <typename View>
void ExpectKitScrollBars(View& view)
{
    auto* hor = qobject_cast<NXGUI::NxHorScrollBar*>(view.horizontalScrollBar());
    auto* ver = qobject_cast<NXGUI::NxVerScrollBar*>(view.verticalScrollBar());
    ASSERT_NE(hor, nullptr);
    ASSERT_NE(ver, nullptr);
    EXPECT_EQ(hor->orientation(), Qt::Horizontal);
    EXPECT_EQ(ver->orientation(), Qt::Vertical);
    // No test here shows the view, so it must get polished without a show event.
    EXPECT_TRUE(view.testAttribute(Qt::WA_WState_Polished));
}

TEST(ItemViews, ListViewAndListWidgetCarryTheKitScrollBars)
{
    NXGUI::NxListView view;
    ExpectKitScrollBars(view);
    NXGUI::NxListWidget list;
    ExpectKitScrollBars(list);
    list.addItems({"a", "b"});
    EXPECT_EQ(list.count(), 2);
}

TEST(CheckBoxSheet, KitSelectorAppliesOnlyToTheKitCheckBox)
{
    // Qt style sheets write the :: of a namespace as two dashes.
    qApp->setStyleSheet("NXGUI--NxCheckBox { color: rgb(1, 2, 3); }");
    NXGUI::NxCheckBox kit("kit");
    QCheckBox plain("plain");
    // Sheet colours reach the palette during polishing, which would otherwise wait until the
    // widget is shown.
    kit.ensurePolished();
    plain.ensurePolished();
    EXPECT_EQ(kit.palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_NE(plain.palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_EQ(kit.text(), "kit");
    // The sheet belongs to the whole application and would otherwise stay for later tests.
    qApp->setStyleSheet(QString());
}

} // namespace
