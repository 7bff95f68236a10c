#pragma once

// A combo box that never shows Qt's pop-up list: it opens a caller-supplied
// pop-up container under the box (or above it when there is more room
// there) at the box's width. Escape, Return and Enter close it; a press on
// the arrow while it is open closes it too.
#include <formkit/FormkitExport.h>
#include <formkit/menus/NxComboBox.h>

namespace NXGUI {

class NxComboBoxPopupContainer;
class NxCustomComboBoxPrivate;

class FORMKIT_EXPORT NxCustomComboBox : public NxComboBox {
    Q_OBJECT
public:
    explicit NxCustomComboBox(QWidget* parent = nullptr);
    ~NxCustomComboBox() override;

    // The box becomes the container's parent and deletes an earlier one. Null
    // and the container already set are ignored.
    void SetPopupContainer(NxComboBoxPopupContainer* container);
    NxComboBoxPopupContainer* GetPopupContainer() const;

    // The box's tooltip for a text such as a comma-separated list of names: none
    // when it fits the box, the text when it does not, and lines of about 500
    // pixels when it is at least as wide as the screen.
    void SetAutoTooltip(QString text);

    void showPopup() override;
    void hidePopup() override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    NxCustomComboBoxPrivate* d_func();
    const NxCustomComboBoxPrivate* d_func() const;

    NxCustomComboBoxPrivate* d_ptr;
    friend class NxCustomComboBoxPrivate;
};

} // namespace NXGUI
