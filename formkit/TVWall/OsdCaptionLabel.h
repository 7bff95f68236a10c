#pragma once

// The text of a caption on a screen of the wall. A caption with a clear
// background lays its letters straight on the window's video: a thin ring of
// a contrasting colour round every letter keeps them readable on whatever
// picture lies beneath (the default red letters over a camera's red bar read
// as nothing without it).
#include <formkit/FormkitExport.h>

#include <QColor>
#include <QLabel>

namespace NXGUI {

class FORMKIT_EXPORT OsdCaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit OsdCaptionLabel(QWidget* parent = nullptr);

    // An invalid colour: no ring (the caption's own background lies behind its letters).
    void SetOutline(const QColor& colour);
    QColor Outline() const { return m_outline; }
    // The ring for letters of that colour: dark round light and mid-tone
    // letters, light round dark ones.
    static QColor OutlineFor(const QColor& letters);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_outline;
};

} // namespace NXGUI
