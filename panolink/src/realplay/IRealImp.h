#pragma once

// One live stream shown in one native window: a device or platform stream
// fed into a vqplay decode port. Opens and closes run as tasks on the bus
// pool, one at a time per object (the open/close lock), each close after the
// open it belongs to (the open semaphore). The back ends add the SDK calls and
// their own log lines.
//
// Every open has its own feed, the user pointer of its stream's data
// callback: the feed knows its port and window and holds the first-frame flag
// of that open, so a packet of an older stream can neither take the event nor
// feed the new port. A feed lives until its stream is stopped.

#include "../TaskPoster.h"

#include <bedrock/Semaphore.h>
#include <foundation/SvrBusContext.h>

#include <QtGui/qwindowdefs.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Panolink {

// A window handle as the log lines print it (%08x).
inline unsigned HandleText(WId window)
{
    return static_cast<unsigned>(window);
}

// The argument of OpenVideo.
struct RealOpenParam_t {
    int loginHandle = 0; // device or platform login handle; 0: no stream
    int channel = 0;
    int streamType = 0;
    std::string channelId; // the platform's camera code
    WId window = 0;        // drawing target; 0: decode without drawing
    int nSeq = 0;          // pairs an open with its close
    int windowNumber = 0;  // for the log: preview index + 1, 0 for wall windows
};

class IRealImp;
class StreamMemoryRelease;

// What the data callback of one open's stream reaches.
struct RealStreamFeed {
    IRealImp* pOwner = nullptr;
    std::mutex mutex; // held while a packet goes into the port, and to detach
    std::atomic<int> port{0};
    // Armed for wall windows only; taken by the first packet of this stream.
    std::atomic<bool> firstFrame{false};
    WId window = 0;
};

// One per open request, found by its sequence number.
struct RealStream_t {
    int nSeq = 0;
    long hMonitor = 0; // stream handle; 0: none
    int lDecodePort = 0;
    int nMonitorResult = 0; // platform: result of the stream start, -1 until known
    bool playing = false;
    bool claimed = false; // a close task has taken it: no other close finds it
    std::shared_ptr<RealStreamFeed> feed;
};

class IRealImp {
public:
    IRealImp(WId window, const SvrBusContext& context);
    // Back ends call Shutdown() from their own destructor.
    virtual ~IRealImp();
    IRealImp(const IRealImp&) = delete;
    IRealImp& operator=(const IRealImp&) = delete;

    // Schedule the open task; true.
    bool OpenVideo(RealOpenParam_t param);
    // Schedules the close task of an open of that nSeq; a close that no open
    // scheduled ends at once (false, with a log line).
    bool CloseVideo(int nSeq);
    bool setDisplayRegion(int x, int y, int width, int height);
    bool capturePicture(char* buffer, int bufferSize, int* pictureSize);
    bool getPictureSize(int* width, int* height);
    void setWindowKey(int screenId, int windowId);
    // Told of every decode port this object gives back; set before the first
    // open, outlives the object.
    void SetMemoryRelease(StreamMemoryRelease* pRelease) { m_memoryRelease = pRelease; }
    bool OpenDecode(int nSeq);
    bool CloseDecode(int port, int nSeq);
    int refreshDecode();

    // Opens scheduled and not yet closed, and closes finished (for tests and
    // the log).
    int countOpen() const { return m_countOpen; }
    int countClose() const;
    int recordCount() const;

    // Feeds one packet of a stream (data callback of either SDK): the first
    // packet of a wall stream publishes IRealPlay::FirstFrameEvent and starts
    // drawing; a packet the decoder refuses three times is dropped.
    static void FeedPacket(RealStreamFeed* pFeed, const uint8_t* data, int length);

protected:
    enum class StopCause {
        Reopen, // a new open finds the stream still running
        Close,  // the close task of its open
        Exit    // the object ends
    };

    // Ends the object: its queued tasks are dropped, the running ones end
    // (a close still looking for its record gives up), then every stream
    // still recorded is stopped and its port released, so no data callback
    // can reach the object once this returns.
    void Shutdown();

    // The back end's parts.
    virtual void LogOpenRequest(const RealOpenParam_t& param) = 0;
    // An open finds another task of this object holding the open/close lock.
    virtual void LogOpenWait(const RealOpenParam_t& param) = 0;
    virtual void LogOpenEnd(int nSeq, bool decodeFailed) = 0;
    virtual int InitialResult() const = 0;
    virtual void TakeOver(const RealOpenParam_t& param) = 0;
    // Starts the stream of the record (its feed is the callback's user
    // pointer); on failure it releases the port itself.
    virtual void StartStream(const RealOpenParam_t& param, RealStream_t& record) = 0;
    // Stops the record's stream; on success the record is marked stopped.
    virtual bool StopStream(RealStream_t& record, StopCause cause) = 0;
    virtual bool HasStream(const RealStream_t& record) const = 0;
    // After a failed start: the IRealPlay::StreamRefusal the SDK's answer
    // names, or 0 when it says nothing the operator can act on.
    virtual int RefusalOf(const RealStream_t&) const { return 0; }
    virtual void LogCloseWaiting(int nSeq) = 0;
    virtual void LogCloseSemaphore(const RealStream_t& record, bool arrived) = 0;
    virtual void LogCloseWithoutStream(const RealStream_t& record) = 0;
    virtual void LogCloseDecode(const RealStream_t& record, bool released) = 0;
    virtual void LogCloseDone(int nSeq) = 0;

    // The bus pool's figures for the log.
    int PoolActive() const;
    int PoolPending() const;
    int PoolThreads() const;

    std::atomic<int> m_lDecodePort{0};
    std::atomic<int> m_screenId{-1};
    std::atomic<int> m_windowId{0};
    std::atomic<WId> m_window;
    int m_loginHandle = 0;
    int m_lastPort = 0;
    std::atomic<int> m_windowNumber{0};

private:
    void OpenTask(const RealOpenParam_t& param);
    void CloseTask(int nSeq);
    // Under the records lock: the first record of that nSeq no close has
    // claimed yet, now claimed by the caller.
    RealStream_t* ClaimRecord(int nSeq);
    // After its port was released: the record's stream, should it still
    // run, reaches no port.
    static void DetachFeed(RealStream_t& record);
    bool Exiting() const { return m_exiting; }

    SvrBusContext m_context;
    StreamMemoryRelease* m_memoryRelease = nullptr;
    Varnak::Bedrock::CSemaphore m_openSemaphore;
    std::mutex m_openCloseMutex; // one open or close task at a time
    std::atomic<bool> m_exiting{false};
    std::atomic<int> m_countOpen{0};
    mutable std::mutex m_countMutex;
    int m_countClose = 0;
    // The stream records, and the opens scheduled per nSeq whose close has not
    // been asked for yet.
    mutable std::mutex m_recordsMutex;
    std::list<RealStream_t> m_records;
    std::map<int, int> m_openRequests;
    // Tasks of this object only: dropping them leaves every other task alone.
    CTaskPoster m_tasks;
};

} // namespace Panolink
