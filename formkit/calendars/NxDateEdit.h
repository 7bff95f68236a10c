#pragma once

#include <formkit/FormkitExport.h>

#include <QDateEdit>

namespace NXGUI {

// A date spin box under the kit's class name, for the skin's sheet.
class FORMKIT_EXPORT NxDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit NxDateEdit(QWidget* parent = nullptr);
    ~NxDateEdit() override;
};

} // namespace NXGUI
