#pragma once

// A QListWidget with the kit's class name and the kit's scroll bars.
#include <formkit/FormkitExport.h>

#include <QListWidget>

namespace NXGUI {

class FORMKIT_EXPORT NxListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit NxListWidget(QWidget* parent = nullptr);
    ~NxListWidget() override;
};

} // namespace NXGUI
