/*
 * Builds the title bar the device controls share and the style strings for pictures in the skin's
 * AMBIX folder. The folder is read at each call, so a style already set keeps the path it was made
 * with.
 */
#include "ControlParts.h"

#include "gauges/QIconTitleButton.h"
#include "page/SkinFolder.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QWidget>

ControlTitleBar MakeControlTitleBar(QWidget* owner, int minWidth, int maxWidth, int spacing)
{
    ControlTitleBar parts;
    // `owner` owns the bar and the bar its parts; the returned struct only points to them. Placing
    // the bar in a layout is left to the caller.
    parts.bar = new QWidget(owner);
    parts.bar->setObjectName("m_wTitleBar");
    parts.bar->setFixedHeight(36);
    auto* layout = new QHBoxLayout(parts.bar);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    parts.title = new QIconTitleButton(parts.bar);
    parts.title->setObjectName("m_iconTextButton");
    parts.title->setMinimumSize(minWidth, 36);
    parts.title->setMaximumSize(maxWidth, 36);
    layout->addWidget(parts.title);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    parts.bound = new QWidget(parts.bar);
    parts.bound->setObjectName("m_wBinded");
    parts.bound->setFixedSize(36, 36);
    parts.bound->setStyleSheet(UnboundMarkerStyle());
    layout->addWidget(parts.bound);
    return parts;
}

QString UnboundMarkerStyle()
{
    return QString("QWidget:disabled{border-image:url(%1/AMBIX/offline.png)}").arg(g_strSkinFolder);
}

QString LabelPictureStyle(const QString& file)
{
    // Both values go in with one arg call, so a "%2" inside the folder's path is not taken for the
    // file's place.
    return QString("QLabel{border-image: url(%1/AMBIX/%2);}").arg(g_strSkinFolder, file);
}

QString PlainPictureStyle(const QString& file)
{
    return QString("border-image: url(%1/AMBIX/%2);").arg(g_strSkinFolder, file);
}

QDir AmbixPictureDir()
{
    return QDir(g_strSkinFolder + "/AMBIX");
}

void SetStyleIfChanged(QWidget* widget, const QString& style)
{
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}
