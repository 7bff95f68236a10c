#pragma once

// Pieces every device control's form shares: the title bar (the title button
// with the online icon, a spacer and the 36 x 36 bound marker) and the style
// sheets of its pictures.

#include <QDir>
#include <QString>

class QBoxLayout;
class QIconTitleButton;
class QWidget;

struct ControlTitleBar {
    QWidget* bar = nullptr;               // m_wTitleBar, 36 high
    QIconTitleButton* title = nullptr;    // m_iconTextButton
    QWidget* bound = nullptr;             // m_wBinded
};

// A title bar on `owner` whose title button is `minWidth` to `maxWidth` wide;
// the marker starts with the look of an unbound control.
ControlTitleBar MakeControlTitleBar(QWidget* owner, int minWidth, int maxWidth, int spacing = 0);

// The style of the bound marker: the offline picture while it is disabled.
QString UnboundMarkerStyle();
// "QLabel{border-image: url(<skin>/AMBIX/<file>);}"
QString LabelPictureStyle(const QString& file);
// "border-image: url(<skin>/AMBIX/<file>);", the same with no selector.
QString PlainPictureStyle(const QString& file);
// The skin's AMBIX folder, where the icon buttons' pictures are.
QDir AmbixPictureDir();

// A fixed-size child widget of `parent` named `name`.
template <class Widget>
Widget* MakeFixed(QWidget* parent, const char* name, int width, int height)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFixedSize(width, height);
    return widget;
}

// Sets a style sheet only when it differs from the one the widget has, so a
// notification that changes nothing re-polishes nothing.
void SetStyleIfChanged(QWidget* widget, const QString& style);
