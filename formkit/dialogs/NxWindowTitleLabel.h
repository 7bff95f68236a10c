#pragma once

#include <formkit/FormkitExport.h>

#include <QLabel>

namespace NXGUI {

// A label that paints its title itself, so a horizontally centred title is centred
// on the whole title bar (its parent), not on the space left beside the buttons.
class FORMKIT_EXPORT NxWindowTitleLabel : public QLabel {
    Q_OBJECT
public:
    explicit NxWindowTitleLabel(QWidget* parent = nullptr);
    ~NxWindowTitleLabel() override;

    void SetTitleText(const QString& text);
    QString TitleText() const;
    // Where the title is painted, in the label; empty without one.
    QRect PaintedTitleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect titleArea(int titleWidth, int* flags) const;

    QString m_strTitle;
};

} // namespace NXGUI
