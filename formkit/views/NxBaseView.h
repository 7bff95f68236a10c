#pragma once

// The kit's list-and-table view: a QTreeView used as a flat table, with the
// kit's scroll bars and check-box header, grid lines drawn row by row, a
// debounced rule that fits one column to its contents, and a bridge that
// hands every hover and mouse event of the viewport to the item delegate
// (an NxBaseViewItemDelegate) through the meta-object; the delegate's answer,
// the picture under the mouse, becomes the view's click signal.
#include <formkit/FormkitExport.h>
#include <formkit/views/NxViewItemData.h>

#include <QTreeView>
#include <QVector>

namespace NXGUI {

class NxBaseViewPrivate;

class FORMKIT_EXPORT NxBaseView : public QTreeView {
    Q_OBJECT
public:
    explicit NxBaseView(QWidget* parent = nullptr);
    ~NxBaseView() override;

    // Both take effect at the next repaint.
    void SetHorizontalGridVisible(bool visible);
    void SetVerizontalGridVisible(bool visible);
    // Keeps that column fitted to its contents, 50 ms after the last change of
    // rows, data or size. -1 leaves an earlier column in force.
    void SetColumnResizeToContents(int column);

signals:
    // Released over a picture of a cell; the role names the picture.
    void SignalPixmapClicked(const QModelIndex& miItem, NXGUI::struTreeViewData::NxItemDataRole enumItemRole);
    // Released anywhere in the viewport (an invalid index over empty space).
    void SignalClicked(const QModelIndex& miItem);
    void SignalClicked(const QModelIndex& miItem, int iMouseButton);

protected slots:
    void dataChanged(const QModelIndex& miTopLeft, const QModelIndex& miBottomRight,
                     const QVector<int>& roles = QVector<int>()) override;
    void rowsInserted(const QModelIndex& miParent, int iStart, int iEnd) override;
    void rowsAboutToBeRemoved(const QModelIndex& miParent, int iStart, int iEnd) override;

private slots:
    void OnExpanded(const QModelIndex& index);

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    NxBaseViewPrivate* d_func();
    const NxBaseViewPrivate* d_func() const;

    NxBaseViewPrivate* d_ptr;
    friend class NxBaseViewPrivate;
};

} // namespace NXGUI
