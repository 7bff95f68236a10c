#pragma once

// The header of the kit's views: a tri-state check box in front of a section
// title, kept in step with the check boxes of column 0 of the rows. A click
// on the box checks or unchecks every row. All state lives in the model:
// section 0's header check state, its header roles 367 (the box reacts to
// clicks) and 368 (checked rows that count as all), and the rows' check states.
#include <formkit/FormkitExport.h>

#include <QHeaderView>

namespace NXGUI {

class NxHeaderViewPrivate;

class FORMKIT_EXPORT NxHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit NxHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~NxHeaderView() override;

    // Whether a click on the box also sets the rows (on by default).
    void SetAutoChangeCheckbox(bool autoChange);

    void setModel(QAbstractItemModel* model) override;

signals:
    // The box's state was changed by following the rows.
    void SignalCheckStateChanged(Qt::CheckState enumCheckState);
    // The user released the mouse on the box; the state the click asks for.
    void SignalHeadClicked(Qt::CheckState enumCheckState);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private slots:
    void OnDataChanged(const QModelIndex& topLeft);
    void OnUpdateCheckState();
    void OnRowsInserted(const QModelIndex& parent, int first, int last);

private:
    void mouseReleaseEvent(QMouseEvent* event) override;

    NxHeaderViewPrivate* d_func();
    const NxHeaderViewPrivate* d_func() const;

    NxHeaderViewPrivate* d_ptr;
    friend class NxHeaderViewPrivate;
};

} // namespace NXGUI
