#pragma once
// Real mouse clicks on the rows of the pre-plan choice lists.
#include <QAbstractItemView>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

// Clicks the check box of that row as an operator would.
inline void ClickCheck(QAbstractItemView* view, QStandardItem* item)
{
    const QModelIndex index = item->index();
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.state |= QStyle::State_Enabled;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Opens or closes a row of a tree with a click on its arrow.
inline void ClickArrow(QTreeView* view, QStandardItem* item)
{
    const QModelIndex index = item->index();
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() - view->indentation() / 2, rect.center().y()));
}

// The row whose text path (a top row or, in the wall list, a device's wall;
// then its plan) is given.
inline QStandardItem* Row(QStandardItemModel* model, const QString& top, const QString& child = QString())
{
    for (int r = 0; r < model->rowCount(); ++r) {
        QList<QStandardItem*> candidates{model->item(r)};
        for (int c = 0; c < model->item(r)->rowCount(); ++c)
            candidates << model->item(r)->child(c);
        for (QStandardItem* item : candidates) {
            if (item->text() != top)
                continue;
            if (child.isEmpty())
                return item;
            for (int c = 0; c < item->rowCount(); ++c)
                if (item->child(c)->text() == child)
                    return item->child(c);
        }
    }
    return nullptr;
}

// The texts of the model's top rows, in order.
inline QStringList TopRows(QStandardItemModel* model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->item(row)->text();
    return rows;
}
