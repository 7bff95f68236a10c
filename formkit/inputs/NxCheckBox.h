#pragma once

// A check box that carries the kit's class name; the skin's sheet draws it.
#include <formkit/FormkitExport.h>

#include <QCheckBox>

namespace NXGUI {

class FORMKIT_EXPORT NxCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit NxCheckBox(QWidget* parent = nullptr);
    explicit NxCheckBox(const QString& text, QWidget* parent = nullptr);
    ~NxCheckBox() override;
};

} // namespace NXGUI
