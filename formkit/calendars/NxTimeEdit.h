#pragma once

#include <formkit/FormkitExport.h>

#include <QTimeEdit>

namespace NXGUI {

// A time spin box under the kit's class name, for the skin's sheet.
class FORMKIT_EXPORT NxTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit NxTimeEdit(QWidget* parent = nullptr);
    ~NxTimeEdit() override;
};

} // namespace NXGUI
