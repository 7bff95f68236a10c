#pragma once

// Base of the pop-up windows that the custom combo boxes show in place of
// Qt's pop-up list. The owning combo box places, shows and hides it; the
// container only closes itself on the first press that reaches it, and keeps
// a press on the owner's arrow from opening the pop-up again at once.
#include <formkit/FormkitExport.h>

#include <QWidget>

namespace NXGUI {

class FORMKIT_EXPORT NxComboBoxPopupContainer : public QWidget {
    Q_OBJECT
public:
    explicit NxComboBoxPopupContainer(QWidget* parent = nullptr);
    ~NxComboBoxPopupContainer() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace NXGUI
