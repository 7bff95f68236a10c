#pragma once

// The kit's ordinary drop-down list: Qt's combo box with its pop-up list drawn
// by the kit's list view and item delegate. Its look comes from the skin.
#include <formkit/FormkitExport.h>

#include <QComboBox>

namespace NXGUI {

class FORMKIT_EXPORT NxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NxComboBox(QWidget* parent = nullptr);
    ~NxComboBox() override;

protected:
    // Shared by the kit's custom boxes, which open pop-ups of their own.
    // Escape, Return or Enter pressed: such a box closes its pop-up and keeps the key from QComboBox.
    static bool IsPopupCloseKey(const QEvent* event);
    // Whether a point of the box lies on its arrow, by the box's own style option.
    bool IsArrowAt(const QPoint& pos) const;
};

} // namespace NXGUI
