#pragma once

// The region panel's still picture, fetched off the GUI thread: the picture
// size and capture from the real-play module, and the decode, run on the
// bus's worker pool (a decoder's picture may ask seconds of work, and an 8K
// capture is 132 MB), one picture at a time. The capture buffer is kept from
// one fetch to the next and only grows; Release gives it back.
//
// A fetch's end comes back to the GUI thread as `done` is called. Destroying
// the object drops an end not yet taken; a fetch being made then ends on the
// worker with nobody to tell.

#include "PreviewPicture.h"

#include <foundation/TaskPool.h>

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

namespace Panolink {
class IRealPlay;
}

namespace WallSettings {

struct PreviewFetchEnd {
    enum Kind {
        NoPicture, // no size or no capture: the display is cleared
        Unreadable, // the bytes hold no picture: the display stays as it was
        Refused,    // beyond what the panel shows (size or decoding work)
        Shown,
    };
    Kind kind = NoPicture;
    QImage image; // Shown: display-sized and upright
    int tag = 0;  // as given to Start
};

class PreviewFetch : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const PreviewFetchEnd& end)>;

    explicit PreviewFetch(Done done, QObject* parent = nullptr);
    ~PreviewFetch() override;

    // Starts fetching the picture of the real-play key (deviceId, index) for
    // a display of that size; without a pool it is fetched here and now. False
    // (and nothing started) while the last fetch has not ended.
    bool Start(Foundation::TaskPool* pool, Panolink::IRealPlay* realPlay, long long deviceId, int index,
               const QSize& display, int tag);
    bool IsBusy() const { return m_bBusy; }
    // Frees the capture buffer once no fetch uses it.
    void Release();

private slots:
    void takeEnd();

private:
    struct Shared;

    Done m_done;
    Foundation::TaskPool* m_pPool = nullptr;
    std::shared_ptr<Shared> m_shared;
    bool m_bBusy = false;
};

} // namespace WallSettings
