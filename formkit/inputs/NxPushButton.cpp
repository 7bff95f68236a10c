/*
 * Paints a push button through its style, with the icon already narrowed to the pixmap for the
 * current state. paintEvent fills the option by way of initStyleOption, which starts from Qt's own
 * values and replaces just the icon.
 */
#include <formkit/inputs/NxPushButton.h>

#include <QStyleOptionButton>
#include <QStylePainter>

namespace NXGUI {

NxPushButton::NxPushButton(QWidget* parent) : QPushButton(parent) {}
NxPushButton::NxPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}
NxPushButton::NxPushButton(const QIcon& icon, const QString& text, QWidget* parent) : QPushButton(icon, text, parent) {}

void NxPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
}

void NxPushButton::initStyleOption(QStyleOptionButton* option) const
{
    if (!option)
        return;
    QPushButton::initStyleOption(option);
    QWidget* parent = parentWidget();
    if (!parent) {
        option->icon = icon();
        return;
    }
    const int extent = parent->style()->pixelMetric(QStyle::PM_SmallIconSize, option, parent);
    // The first match wins: a pressed button under the mouse gets Selected, not Active.
    QIcon::Mode mode = QIcon::Normal;
    if (option->state & QStyle::State_Sunken)
        mode = QIcon::Selected;
    else if (option->state & QStyle::State_MouseOver)
        mode = QIcon::Active;
    else if (!(option->state & QStyle::State_Enabled))
        mode = QIcon::Disabled;
    // The chosen pixmap becomes the normal picture of a new icon, so a style that asks for normal
    // mode still draws the state's picture. Off is fixed, so a checked button gets no picture of
    // its own.
    option->icon = QIcon(icon().pixmap(extent, mode, QIcon::Off));
}

NxSubPushButton::NxSubPushButton(QWidget* parent) : NxPushButton(parent) {}
NxSubPushButton::NxSubPushButton(const QString& text, QWidget* parent) : NxPushButton(text, parent) {}
NxSubPushButton::NxSubPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : NxPushButton(icon, text, parent)
{
}

} // namespace NXGUI
