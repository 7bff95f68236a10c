#pragma once

// The table form of the kit's view that pages use: no tree decoration, rows
// of one height (the first row's, so a row-height role applies to all), the
// table delegate (pixmap pictures) or the SVG one, and editable cells that
// open their editor on the first left press.
#include <formkit/FormkitExport.h>
#include <formkit/views/NxBaseView.h>

namespace NXGUI {

class FORMKIT_EXPORT NxTableView : public NxBaseView {
    Q_OBJECT
public:
    // Any value but SvgDelegateKind means the table delegate.
    enum ItemDelegateEnum : int {
        NormalDelegateKind = 0,
        SvgDelegateKind = 1
    };

    explicit NxTableView(QWidget* parent = nullptr);
    NxTableView(ItemDelegateEnum kind, QWidget* parent);
    ~NxTableView() override;

protected:
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override;
};

class FORMKIT_EXPORT NxTableViewSvg : public NxTableView {
    Q_OBJECT
public:
    explicit NxTableViewSvg(QWidget* parent = nullptr);
    ~NxTableViewSvg() override;
};

} // namespace NXGUI
