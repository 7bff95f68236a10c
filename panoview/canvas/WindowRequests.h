#pragma once

// The window requests of the canvas still out, by number: each names the
// canvas window that asked (its own object: a window opened later under the
// same id is another) and what it asked, so that its answer is applied to
// that window only, or dropped once that window has gone. GUI thread only.

#include <QPointer>
#include <QString>

#include <map>

class WindowRequests {
public:
    enum class Kind {
        Close,
        Move,
        Raise,
        Lower,
        Lock,
        Dock,
        Meeting,
        Tour,     // the window tour switched
        Open,     // windows opened or replaced
        Split,    // a block split
        Source,   // a source written
        TourList, // a tour list written
        Sound,
        Policy,   // a decode policy written
        Read,     // a window's or a block's state read
        Scene,    // a scene written over the wall
        Plan      // a plan recalled, saved, replaced, cleared or combined
    };
    struct Asked {
        Kind kind = Kind::Close;
        long devId = 0;
        QString compositeId;
        int windowId = -1;
        QPointer<QObject> window; // null where the canvas holds no window object
        bool named = false;       // the window object was known when it was asked
    };

    // Remembers the request of that number; requests whose window has gone
    // are forgotten meanwhile (their answers are dropped all the same).
    void Add(unsigned number, Kind kind, long devId, const QString& compositeId, int windowId, QObject* window);
    // The request of that number, once: false for a number not sent by the
    // canvas or already answered.
    bool Take(unsigned number, Asked& out);
    // Whether a request of that kind is out for that window.
    bool IsOut(Kind kind, const QObject* window) const;

private:
    std::map<unsigned, Asked> m_out;
};
