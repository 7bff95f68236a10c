/*
 * Runs file work on a pool of threads fed from one linked queue. A submitted request is appended
 * under m_queueMutex and a semaphore token is posted; a thread takes a token, unlinks the head,
 * runs the request, and then puts it back or counts it off and recycles the record. m_pending
 * holds the number of unfinished requests per file, which tells a close whether it is the last.
 * Stopping waits for the threads to end before the queue is emptied.
 */
#include "FileService.h"

#include "Message.h"
#include "RecycleList.h"
#include "ThreadModuleMap.h"

#include <bedrock/Mutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>

#include <atomic>
#include <map>
#include <vector>

namespace Varnak {
namespace Wirecraft {

namespace {

struct SFileRequest {
    int kind = 0;
    std::int64_t argument = 0;
    CFileServiceTarget* file = nullptr;
    SFileRequest* next = nullptr;
};

// A request put back waits this long, so a busy file does not keep a thread
// spinning.
constexpr int kRetryPauseMs = 1;

class FileService {
public:
    // Calling this while running changes nothing, whatever `processors` is. Otherwise 0 counts as
    // 1 and gives 2 threads, and 4 gives 8.
    int start(unsigned processors)
    {
        Bedrock::CGuard startGuard(m_startMutex);
        if (m_running.load())
            return 0;
        const unsigned count = 2 * (processors == 0 ? 1 : processors);
        for (unsigned i = 0; i < count; ++i) {
            auto* thread =
                new Bedrock::CThreadLite({&FileService::threadProc, this}, "Wirecraft::FileThread", 64, 0, 0);
            m_threads.push_back(thread);
            thread->createThread();
        }
        {
            Bedrock::CGuard guard(m_queueMutex);
            m_running.store(true);
        }
        // Messages sent while the service was stopped wait in the queue.
        const std::size_t waiting = CMessage::IoQueue().Size();
        // The size was read after m_running was set, so a message appended later brings its own
        // request. One covered twice just costs a delivery that finds the queue empty.
        for (std::size_t i = 0; i < waiting; ++i)
            submit(nullptr, FILE_REQ_IO_MESSAGE, 0);
        return 0;
    }

    // Must not be called on a file thread: the delete would wait for the caller's own body.
    void stop()
    {
        Bedrock::CGuard startGuard(m_startMutex);
        if (!m_running.load())
            return;
        {
            // Under this mutex a concurrent submit() or requeue() has either appended already or
            // sees false and recycles its record.
            Bedrock::CGuard guard(m_queueMutex);
            m_running.store(false);
        }
        for (Bedrock::CThreadLite* thread : m_threads)
            thread->cancelThread();
        for (std::size_t i = 0; i < m_threads.size(); ++i)
            m_sem.post();
        // Deleting waits for each cancelled body; one already ended is no warning.
        for (Bedrock::CThreadLite* thread : m_threads)
            delete thread;
        m_threads.clear();
        dropQueued();
    }

    bool running() const { return m_running.load(); }

    unsigned threadCount()
    {
        Bedrock::CGuard startGuard(m_startMutex);
        return static_cast<unsigned>(m_threads.size());
    }

    int submit(CFileServiceTarget* file, int kind, std::int64_t argument)
    {
        SFileRequest* request = takeRecord();
        request->kind = kind;
        request->argument = argument;
        request->file = file;
        {
            Bedrock::CGuard guard(m_queueMutex);
            if (!m_running.load()) {
                giveBack(request);
                return 0;
            }
            append(request);
            // Counted in the same locked section as the append, so no thread can finish the
            // request first.
            ++m_pending[file];
        }
        m_sem.post();
        return 0;
    }

private:
    void threadProc(Bedrock::CThreadLite& thread)
    {
        ThreadModuleMap::EnterThread();
        while (thread.looping()) {
            m_sem.pend();
            if (!thread.looping())
                break;
            serveOne();
        }
    }

    void serveOne()
    {
        SFileRequest* request;
        {
            Bedrock::CGuard guard(m_queueMutex);
            request = m_head;
            // A token can be left without a request: submit() posts after unlocking, by which time
            // dropQueued() may have run.
            if (request == nullptr)
                return;
            m_head = request->next;
            if (m_head == nullptr)
                m_tail = nullptr;
            // A requeued record becomes the tail and must not carry a link to its old successor.
            request->next = nullptr;
        }
        CFileServiceTarget* file = request->file;
        if (file == nullptr) {
            if (request->kind == FILE_REQ_IO_MESSAGE)
                CMessage::DeliverIoMessage();
        } else {
            int result = 1;
            {
                ThreadModuleMap::Serving serving(file->ServedHandler());
                switch (request->kind) {
                case FILE_REQ_WRITE:
                    result = file->handle_write_file(request->argument);
                    break;
                case FILE_REQ_READ:
                    result = file->handle_read_file();
                    break;
                case FILE_REQ_CLOSE:
                    // The count includes this close. With one write unfinished it is 2 and the
                    // close goes to the back; once the write is counted off it is 1 and the close
                    // runs.
                    if (pendingOf(file) != 1) {
                        requeue(request);
                        return;
                    }
                    result = file->handle_close_file();
                    break;
                default:
                    break;
                }
            }
            if (result == 0 && request->argument == 1) {
                requeue(request);
                return;
            }
        }
        {
            Bedrock::CGuard guard(m_queueMutex);
            // `file` is just a map key from here on and is not dereferenced.
            auto it = m_pending.find(file);
            if (it != m_pending.end() && --it->second <= 0)
                m_pending.erase(it);
        }
        giveBack(request);
    }

    int pendingOf(CFileServiceTarget* file)
    {
        Bedrock::CGuard guard(m_queueMutex);
        auto it = m_pending.find(file);
        return it == m_pending.end() ? 0 : it->second;
    }

    // The request stays counted in m_pending because it is unfinished. The pause comes before the
    // lock, so other threads can use the queue meanwhile.
    void requeue(SFileRequest* request)
    {
        Bedrock::CThread::sleep(kRetryPauseMs);
        {
            Bedrock::CGuard guard(m_queueMutex);
            if (!m_running.load()) {
                giveBack(request);
                return;
            }
            append(request);
        }
        m_sem.post();
    }

    // The caller holds m_queueMutex. m_tail is null exactly when the queue is empty.
    void append(SFileRequest* request)
    {
        if (m_tail == nullptr)
            m_head = request;
        else
            m_tail->next = request;
        m_tail = request;
    }

    // Requests still queued when the service stops are dropped.
    void dropQueued()
    {
        SFileRequest* chain;
        {
            Bedrock::CGuard guard(m_queueMutex);
            chain = m_head;
            m_head = m_tail = nullptr;
            m_pending.clear();
        }
        while (chain != nullptr) {
            SFileRequest* next = chain->next;
            giveBack(chain);
            chain = next;
        }
        // Leftover tokens would wake the next start's threads for nothing.
        while (m_sem.tryPend() == 0) {
        }
    }

    SFileRequest* takeRecord() { return m_free.take(); }
    void giveBack(SFileRequest* request) { m_free.giveBack(request); }

    // Taken before m_queueMutex where both are needed; also guards m_threads.
    Bedrock::CMutex m_startMutex;
    std::vector<Bedrock::CThreadLite*> m_threads;
    std::atomic<bool> m_running{false};
    Bedrock::CSemaphore m_sem{0};
    Bedrock::CMutex m_queueMutex;
    SFileRequest* m_head = nullptr;
    SFileRequest* m_tail = nullptr;
    std::map<CFileServiceTarget*, int> m_pending; // the null key counts I/O-message requests
    RecycleList<SFileRequest> m_free;
};

FileService& service()
{
    // Not deleted, so late calls during process exit still find a live object.
    static FileService* const instance = new FileService;
    return *instance;
}

} // namespace

int CNFileService::Start(unsigned processors)
{
    return service().start(processors);
}

void CNFileService::Stop()
{
    service().stop();
}

bool CNFileService::IsRunning()
{
    return service().running();
}

unsigned CNFileService::ThreadCount()
{
    return service().threadCount();
}

int CNFileService::Submit(CFileServiceTarget* file, int kind, std::int64_t argument)
{
    return service().submit(file, kind, argument);
}

void CNFileService::SubmitIoMessage()
{
    service().submit(nullptr, FILE_REQ_IO_MESSAGE, 0);
}

} // namespace Wirecraft
} // namespace Varnak
