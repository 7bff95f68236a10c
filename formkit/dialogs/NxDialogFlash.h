#pragma once

#include <formkit/FormkitExport.h>

#include <QPixmap>
#include <QWidget>

namespace NXGUI {

// The page a closing dialog shows while it shrinks: a scaled snapshot of its last content.
class FORMKIT_EXPORT NxDialogFlash : public QWidget {
    Q_OBJECT
public:
    explicit NxDialogFlash(QWidget* parent = nullptr);
    void SetPixmap(const QPixmap& pixmap);
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};

} // namespace NXGUI
