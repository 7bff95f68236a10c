#pragma once

// Tokens for the module's live objects that must be named where an address
// would not be safe: drag payloads (a drop may come from another process over
// X11) and the text a window's video host hands back on every repaint. A token
// is resolved only while its object lives; 0, an unknown token and a token of a
// destroyed object resolve to null. Tokens carry a per-process part, so a
// token made by another instance of the program resolves to nothing here.
// GUI thread only.

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

namespace Panoview {

// MIME formats of the page's drags: a source tree and the preview strip.
constexpr char kTreeDragFormat[] = "AbstractTree-DragDrop";
constexpr char kPreviewDragFormat[] = "Preview-DragDrop";

// The object's token, registered on first use (the same token every time);
// 0 for null. The token is forgotten when the object is destroyed.
quint64 LiveObjectToken(QObject* object);
// The live object of a token, or null.
QObject* FindLiveObject(quint64 token);
template <class T> T* FindLiveObject(quint64 token)
{
    return qobject_cast<T*>(FindLiveObject(token));
}

// A drag payload: the token as decimal text.
QByteArray DragPayload(QObject* source);
// The token of a payload; 0 unless the data is a plain decimal number.
quint64 TokenFromPayload(const QByteArray& data);

} // namespace Panoview
