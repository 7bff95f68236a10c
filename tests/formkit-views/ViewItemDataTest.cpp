// The item-data contract: role numbers, the two records, their meta-type
// names, and the meta-object names the view and its delegates meet by.
#include <gtest/gtest.h>

#include <formkit/views/NxBaseViewItemDelegate.h>
#include <formkit/views/NxTableView.h>
#include <formkit/views/NxTableViewItemDelegateSvg.h>
#include <formkit/views/NxViewItemData.h>

#include <QMetaMethod>
#include <QSequentialIterable>

namespace {

using NXGUI::struTreeViewData;

// The numbers are written out because code that stores or reads item data by plain number depends
// on them; inserting or reordering an enumerator would shift them unnoticed.
TEST(ViewItemData, RoleNumbers)
{
    const std::pair<int, int> roles[] = {
        {struTreeViewData::NoPixmapRole, 354},        {struTreeViewData::ComboBoxEditorRole, 376},
        {struTreeViewData::ComboBoxItemsRole, 377},   {struTreeViewData::ComboBoxCurrentIndexRole, 378},
        {struTreeViewData::DateTimeEditorRole, 386},  {struTreeViewData::DateTimeFormatRole, 391},
        {struTreeViewData::RowHeightRole, 392},       {struTreeViewData::SectionWidthRole, 366},
        {struTreeViewData::HeaderCheckableRole, 367}, {struTreeViewData::HeaderCheckedCountRole, 368},
        {struTreeViewData::PixmapAlignmentRole, 426}, {struTreeViewData::PixmapRole1, 436},
        {struTreeViewData::PixmapRole5, 440},         {struTreeViewData::PixmapToolTipRole1, 466},
        {struTreeViewData::PixmapToolTipRole5, 470},  {struTreeViewData::HandCursorRole, 476},
        {struTreeViewData::PixmapEnabledRole1, 496},  {struTreeViewData::PixmapEnabledRole5, 500},
    };
    for (const auto& [role, number] : roles)
        EXPECT_EQ(role, number);
    EXPECT_EQ(sizeof(struTreeViewData::NxItemDataRole), sizeof(int));
    // The helpers count from 1, and n = 5 gives 440, 470 and 500, the same numbers as the fifth
    // roles in the table above.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(struTreeViewData::PixmapRole(n), 435 + n);
        EXPECT_EQ(struTreeViewData::ToolTipRoleOf(n), 465 + n);
        EXPECT_EQ(struTreeViewData::EnabledRoleOf(n), 495 + n);
    }
}

TEST(ViewItemData, PixmapValueIsASharedMapWithInvalidAbsentStates)
{
    NXGUI::ItemPixmapValue value;
    // The record is as large as one pointer, so it can hold nothing besides the map's shared data;
    // a new data member would fail here.
    EXPECT_EQ(sizeof(value), sizeof(void*));
    value.insert(NXGUI::ItemPixmapValue::PixmapNormal, QString("a.svg"));
    value.insert(NXGUI::ItemPixmapValue::PixmapSize, QSize(24, 24));
    const NXGUI::ItemPixmapValue copy = value;
    // Inserting after the copy was taken detaches this value from the shared data: the copy keeps
    // its two entries while this one now has three.
    value.insert(NXGUI::ItemPixmapValue::PixmapHover, QString("b.svg"));
    EXPECT_FALSE(copy.contains(NXGUI::ItemPixmapValue::PixmapHover));
    EXPECT_FALSE(copy.State(NXGUI::ItemPixmapValue::PixmapPressed).isValid());
    EXPECT_FALSE(copy.contains(NXGUI::ItemPixmapValue::PixmapPressed)) << "reading must not insert";
    EXPECT_EQ(copy.Path(NXGUI::ItemPixmapValue::PixmapNormal), "a.svg");
    EXPECT_EQ(copy.Size(), QSize(24, 24));
    EXPECT_FALSE(NXGUI::ItemPixmapValue().Size().isValid());
    EXPECT_TRUE(NXGUI::ItemPixmapValue().Pixmap(0).isNull());

    // Through a QVariant, as pages store it; another type reads as empty.
    const QVariant stored = QVariant::fromValue(value);
    EXPECT_EQ(qvariant_cast<NXGUI::ItemPixmapValue>(stored).size(), 3);
    // qvariant_cast returns a default-constructed value when the stored type cannot be converted,
    // so callers get an empty map and not an error.
    EXPECT_TRUE(qvariant_cast<NXGUI::ItemPixmapValue>(QVariant(QString("x"))).isEmpty());
}

TEST(ViewItemData, TypesAreRegisteredUnderTheirNames)
{
    // Has to come first: looking up a name that nobody registered gives the unknown type, which
    // would not match the ids on the right.
    NXGUI::RegisterViewItemTypes();
    EXPECT_EQ(QMetaType::type("NXGUI::ItemPixmapValue"), qMetaTypeId<NXGUI::ItemPixmapValue>());
    EXPECT_EQ(QMetaType::type("QList<NXGUI::NxVariantMap>"), qMetaTypeId<QList<NXGUI::NxVariantMap>>());
    EXPECT_EQ(QMetaType::type("NXGUI::struTreeViewData::NxItemDataRole"),
              qMetaTypeId<struTreeViewData::NxItemDataRole>());

    // The entry list converts as a sequence.
    QList<NXGUI::NxVariantMap> entries{{{Qt::DisplayRole, "A"}}, {{Qt::DisplayRole, "B"}, {Qt::UserRole, 7}}};
    const QVariant list = QVariant::fromValue(entries);
    // Fatal on failure, because the lines below index into the sequence.
    ASSERT_TRUE(list.canConvert<QVariantList>());
    const QSequentialIterable seq = list.value<QSequentialIterable>();
    EXPECT_EQ(seq.size(), 2);
    // The second entry must come back as the full map, with its UserRole value of 7 intact.
    EXPECT_EQ(qvariant_cast<NXGUI::NxVariantMap>(seq.at(1)).value(Qt::UserRole).toInt(), 7);
}

// The view invokes the delegates' entry points by name and exact type names.
TEST(ViewItemData, MetaObjectNamesOfTheBridge)
{
    for (const QMetaObject* meta :
         {&NXGUI::NxBaseViewItemDelegate::staticMetaObject, &NXGUI::NxTableViewItemDelegate::staticMetaObject,
          &NXGUI::NxTableViewItemDelegateSvg::staticMetaObject}) {
        // The signature is in moc's normalised form, without const or references, and must match
        // to the letter. The lookup includes inherited slots, so a derived delegate passes without
        // declaring its own.
        const int mouse =
            meta->indexOfSlot("mouseEvent(QMouseEvent*,QAbstractItemView*,QStyleOptionViewItem,QModelIndex)");
        // A missing slot gives -1, which must not reach method() below.
        ASSERT_GE(mouse, 0) << meta->className();
        // The return type is recorded as spelled in the declaration, here without the NXGUI
        // prefix. A call by name compares this text, so adding the prefix in the header would
        // break callers that use the short form.
        EXPECT_STREQ(meta->method(mouse).typeName(), "struTreeViewData::NxItemDataRole");
        EXPECT_GE(meta->indexOfSlot("hoverEvent(QHoverEvent*,QAbstractItemView*,QStyleOptionViewItem,QModelIndex)"), 0);
        EXPECT_GE(meta->indexOfSlot("helpEvent(QHelpEvent*,QAbstractItemView*,QStyleOptionViewItem,QModelIndex)"), 0);
    }
    const QMetaObject& view = NXGUI::NxBaseView::staticMetaObject;
    EXPECT_STREQ(view.className(), "NXGUI::NxBaseView");
    EXPECT_GE(view.indexOfSignal("SignalPixmapClicked(QModelIndex,NXGUI::struTreeViewData::NxItemDataRole)"), 0);
    // Signal indexes follow declaration order, so the one-argument form has to be declared first.
    // A single signal with a default second argument would fail, since moc lists the shortened
    // form after the full one.
    EXPECT_LT(view.indexOfSignal("SignalClicked(QModelIndex)"), view.indexOfSignal("SignalClicked(QModelIndex,int)"));
    // A class that lacks Q_OBJECT shares its base's meta-object and would report the base's name
    // here.
    EXPECT_STREQ(NXGUI::NxTableViewSvg::staticMetaObject.className(), "NXGUI::NxTableViewSvg");
    EXPECT_STREQ(NXGUI::NxTableViewItemDelegateSvg::staticMetaObject.className(), "NXGUI::NxTableViewItemDelegateSvg");
}

} // namespace
