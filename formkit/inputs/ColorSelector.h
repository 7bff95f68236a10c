#pragma once

#include <formkit/FormkitExport.h>

#include <QColor>
#include <QPushButton>

// A swatch button showing its colour and the colour's hexadecimal code; a click
// opens the standard colour dialog on it.
class FORMKIT_EXPORT ColorSelector : public QPushButton {
    Q_OBJECT
public:
    explicit ColorSelector(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor getColor() const;
    QString colorText() const { return getColorText(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onClicked();

private:
    QString getColorText() const;

    QColor m_color;
};
