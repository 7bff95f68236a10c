#pragma once

// A QListView with the kit's class name and the kit's scroll bars.
#include <formkit/FormkitExport.h>

#include <QListView>

namespace NXGUI {

class FORMKIT_EXPORT NxListView : public QListView {
    Q_OBJECT
public:
    explicit NxListView(QWidget* parent = nullptr);
    ~NxListView() override;
};

} // namespace NXGUI
