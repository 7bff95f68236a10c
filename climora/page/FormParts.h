#pragma once

// Pieces the page's hand-built forms share: naming and placing a child as a
// form does, and the drop shadow of the dialogs' rows and tiles.

#include <QRect>

class QAbstractScrollArea;
class QWidget;
class ShadowEffect;

template <typename T>
T* Named(T* object, const char* name)
{
    object->setObjectName(name);
    return object;
}

template <typename T>
T* Placed(T* widget, const char* name, const QRect& geometry)
{
    Named(widget, name)->setGeometry(geometry);
    return widget;
}

// The kit's thin scroll bars, which both skins style, in place of the plain ones.
void UseKitScrollBars(QAbstractScrollArea* area);

// The shadow of a row or tile (5 pixels on every edge, darker on the dark
// skin), shown from the start and following `widget`; the caller deletes it.
ShadowEffect* AttachTileShadow(QWidget* widget);
