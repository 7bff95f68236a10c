#pragma once
// The tile after the last card that opens the add dialog: the skin's add
// picture and the tile's text on the skin's fill colour.
#include <QColor>
#include <QPixmap>
#include <QPushButton>

class AddBtn : public QPushButton {
public:
    AddBtn(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixAdd;
    QColor m_fillColor;
    QColor m_textColor;
    QColor m_edgeColor;
};
