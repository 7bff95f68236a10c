#include <formkit/inputs/ColorSelector.h>

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// The code's colour on a swatch of this colour: white or black, whichever reads.
QColor TextColorOn(const QColor& ground)
{
    // By the colour's lightness as the eye sees it (CIE L*), not by its
    // channels: black letters on a saturated red or blue blur, white ones read.
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(ground.red()) + 0.7152 * linear(ground.green()) + 0.0722 * linear(ground.blue());
    const double lightness = luminance <= 216.0 / 24389.0 ? luminance * 24389.0 / 27.0
                                                          : 116.0 * std::cbrt(luminance) - 16.0;
    return lightness < 60.0 ? QColor(255, 255, 255, 255) : QColor(0, 0, 0, 255);
}

} // namespace

ColorSelector::ColorSelector(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColorSelector::onClicked);
}

void ColorSelector::setColor(const QColor& color)
{
    m_color = QColor(color.red(), color.green(), color.blue(), 255);
    update();
}

QColor ColorSelector::getColor() const
{
    return m_color;
}

QString ColorSelector::getColorText() const
{
    return QStringLiteral("%1%2%3")
        .arg(m_color.red(), 2, 16, QLatin1Char('0'))
        .arg(m_color.green(), 2, 16, QLatin1Char('0'))
        .arg(m_color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void ColorSelector::onClicked()
{
    // The standard colour dialog, on the heap: were it on the stack as a child of
    // this button, a table that drops the button during the modal run would delete
    // it twice.
    QPointer<ColorSelector> self(this);
    QPointer<QColorDialog> dialog = new QColorDialog(this);
    dialog->setCurrentColor(m_color);
    dialog->exec();
    if (!self || !dialog)
        return;
    // Invalid unless the dialog was accepted.
    const QColor chosen = dialog->selectedColor();
    delete dialog.data();
    if (chosen.isValid()) {
        m_color = chosen;
        update();
    }
}

void ColorSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(180, 180, 180));
    painter.fillRect(QRect(1, 1, width() - 2, height() - 2), m_color);
    painter.setPen(TextColorOn(m_color));
    QFont font(QString::fromUtf8("\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91"), 9);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignHCenter | Qt::AlignVCenter, getColorText());
}
