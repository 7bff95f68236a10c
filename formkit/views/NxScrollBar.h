#pragma once

// The kit's scroll bars: class names the skin's sheet styles by type.
#include <formkit/FormkitExport.h>

#include <QScrollBar>

namespace NXGUI {

class FORMKIT_EXPORT NxScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit NxScrollBar(QWidget* parent = nullptr);
    explicit NxScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~NxScrollBar() override;
};

class FORMKIT_EXPORT NxHorScrollBar : public NxScrollBar {
    Q_OBJECT
public:
    explicit NxHorScrollBar(QWidget* parent = nullptr);
    ~NxHorScrollBar() override;
};

class FORMKIT_EXPORT NxVerScrollBar : public NxScrollBar {
    Q_OBJECT
public:
    explicit NxVerScrollBar(QWidget* parent = nullptr);
    ~NxVerScrollBar() override;
};

} // namespace NXGUI
