// Picture files kept on a decoder (listed, uploaded, removed) and the
// background picture of a screen block.
#include "TVWallNetSDK.h"

#include "../FailedAnswer.h"
#include "NetLimits.h"
#include "NetLog.h"
#include "NetRecords.h"
#include "VendorArray.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <optional>

using Foundation::LogLevel;

namespace Panolink {

namespace {

// Runs the picture-file and block-background calls of a decoder. Apart from syncGetTvWallBG, which
// waits on the caller's thread, the operations post a task to m_tasks and return what Post
// answers. A task fills the SDK's records from its arguments, makes at most one file or background
// call and turns the result into an event. The tasks return that event for m_tasks to deliver,
// except the upload, which publishes its own while it still holds m_uploadMutex. Both background
// reads share ReadBackground, and the background calls name the block by the channel
// getCompositeChannel finds.
void LogEmpty()
{
    Foundation::Log(LogLevel::Info, "%s", "");
}

// The block's background as the decoder reports it; false when it refused.
bool ReadBackground(long deviceId, int channel, VQ_OUT_SPLIT_GET_BACKGROUND* out)
{
    VQ_IN_SPLIT_GET_BACKGROUND in{sizeof(VQ_IN_SPLIT_GET_BACKGROUND), channel};
    *out = VQ_OUT_SPLIT_GET_BACKGROUND{};
    // Stamped after the clearing above, which would otherwise wipe it. The callers pass an
    // uninitialised record and rely on that clearing.
    out->dwSize = sizeof *out;
    const bool answered =
        VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_GET_BACKGROUND, &in, out, NetWait::kShortQuery) != 0;
    // Done even after a refusal, because getTvWallBG logs the name with %s whatever the answer
    // was; without a terminator that would read past the array.
    out->szFileName[sizeof out->szFileName - 1] = '\0';
    return answered;
}

} // namespace

int CTVWallNetSDK::listRemoteFile(long deviceId, const char* folder)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK*, long deviceId, const std::string& folder) {
            ITVWall::ListRemoteFileEvent event;
            event.deviceId = deviceId;
            // The SDK writes into this array through the pointer in out, and the loop below reads
            // it back, so it has to live until the task ends.
            VendorArray<VQ_REMOTE_FILE_INFO> entries(NetRoom::kFiles);
            if (!entries.ok()) {
                Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) VQ_REMOTE_FILE_INFO[64] failed\n");
                // Code 0, because the device was not asked: the failure is a lack of memory on
                // this side.
                return FailedAnswer<ITVWall::ListRemoteFileEvent>(Asked::Device(deviceId), 0);
            }
            VQ_IN_LIST_REMOTE_FILE in{sizeof(VQ_IN_LIST_REMOTE_FILE), folder.c_str(), 1, 0};
            VQ_OUT_LIST_REMOTE_FILE out{sizeof(VQ_OUT_LIST_REMOTE_FILE), entries.get(), NetRoom::kFiles,
                                        NetRoom::kFiles};
            const bool answered = VQNET_ListRemoteFile(deviceId, &in, &out, NetWait::kShortQuery) == 1;
            // Taken straight after the call, before any logging, so that nothing in between can
            // replace the SDK's last error. It is used only when the call failed.
            const unsigned errorCode = LastErrorCode();
            LogEmpty();
            Foundation::Log(LogLevel::Info, "VQNET_ListRemoteFile return %s.", TrueFalse(answered));
            Foundation::Log(LogLevel::Info, "\t[in] lLoginId = %ld", deviceId);
            Foundation::Log(LogLevel::Info, "\t[out] nRetFileCount = %d", out.nRetFileCount);
            LogEmpty();
            if (!answered)
                return FailedAnswer<ITVWall::ListRemoteFileEvent>(Asked::Device(deviceId), errorCode);
            event.success = true;
            // The device's count is bounded to the entries allocated above, so at most kFiles
            // paths are answered; the log line before shows the count as received.
            const int count = Bounded(out.nRetFileCount, NetRoom::kFiles);
            for (int i = 0; i < count; ++i) {
                event.files.push_back(FieldText(entries[i].szPath));
                // Prints the string just stored, which is surely terminated, and not the record's
                // raw array.
                Foundation::Log(LogLevel::Info, "\t\t[out] szPath = %s", event.files.back().c_str());
            }
            return event;
        },
        deviceId, folder);
}

// The task returns nothing and publishes by itself. A returned event would be handled after the
// lambda had ended and released the lock, and the next upload's answer could then overtake it.
int CTVWallNetSDK::uploadRemoteFile(long deviceId, const char* srcPath, const char* dstName, const char* dstFolder)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& srcPath, const std::string& dstName,
           const std::string& dstFolder) {
            // One upload at a time, its answer included, so answers come in
            // the order the files reached the decoder.
            std::lock_guard<std::mutex> lock(self->m_uploadMutex);
            // An empty destination folder goes out as a null pointer, not as an empty text. The
            // closing 0 is the packet length logged below as nPacketLen.
            VQ_IN_UPLOAD_REMOTE_FILE in{sizeof(VQ_IN_UPLOAD_REMOTE_FILE), srcPath.c_str(), dstName.c_str(),
                                        dstFolder.empty() ? nullptr : dstFolder.c_str(), 0};
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            ITVWall::UploadRemoteFileEvent event;
            // The lock is held for the whole transfer. It belongs to the back end, not to a
            // device, so an upload to one decoder also holds back uploads to the others.
            event.success = VQNET_UploadRemoteFile(deviceId, &in, &out, NetWait::kUpload) == 1;
            event.errorCode = event.success ? 0 : LastErrorCode();
            event.deviceId = deviceId;
            LogEmpty();
            Foundation::Log(LogLevel::Info, "VQNET_UploadRemoteFile return %s.", TrueFalse(event.success));
            Foundation::Log(LogLevel::Info, "\t[in] lLoginId = %ld", deviceId);
            Foundation::Log(LogLevel::Info, "\t[in] pszFileSrc = %s", srcPath.c_str());
            Foundation::Log(LogLevel::Info, "\t[in] pszFileDst = %s", dstName.c_str());
            Foundation::Log(LogLevel::Info, "\t[in] pszFolderDst = %s", dstFolder.c_str());
            Foundation::Log(LogLevel::Info, "\t[in] nPacketLen = %d", 0);
            LogEmpty();
            // Still under the lock. Without an event bus the outcome reaches only the log.
            if (self->m_context.pEventBus)
                self->m_context.pEventBus->Publish(event);
        },
        deviceId, srcPath, dstName, dstFolder);
}

int CTVWallNetSDK::removeRemoteFiles(long deviceId, const std::vector<std::string>* files)
{
    // Turned away before posting, so no event follows the -1 and the task can count on at least
    // one path.
    if (!files || files->empty())
        return -1;
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK*, long deviceId, const std::vector<std::string>& files) {
            // Starts as a failure with code 0, so the early return for lack of memory needs only
            // the file list added; the device's answer overwrites success, and a refusal the code.
            auto event = FailedAnswer<ITVWall::RemoveRemoteFileEvent>(Asked::Device(deviceId), 0);
            event.files = files;
            VendorArray<const char*> paths(files.size());
            if (!paths.ok()) {
                Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) const char*[in.nFileCount] failed\n");
                return event;
            }
            // paths holds pointers into the strings of files and owns no text, so files must stay
            // untouched until the device call returns.
            for (std::size_t i = 0; i < files.size(); ++i)
                paths[i] = files[i].c_str();
            VQ_IN_REMOVE_REMOTE_FILES in{sizeof(VQ_IN_REMOVE_REMOTE_FILES), paths.get(),
                                         static_cast<int32_t>(files.size())};
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            // One result covers the whole list: after a failure the event does not tell which
            // files are gone.
            event.success = VQNET_RemoveRemoteFiles(deviceId, &in, &out, NetWait::kShortQuery) == 1;
            if (!event.success)
                event.errorCode = LastErrorCode();
            return event;
        },
        deviceId, files);
}

// The event repeats the request, not what the decoder shows afterwards; getTvWallBG reads that.
int CTVWallNetSDK::setTvWallBG(long deviceId, const char* compositeId, const char* fileName, bool enable)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, const std::string& fileName,
           bool enable) {
            VQ_IN_SPLIT_SET_BACKGROUND in{sizeof(VQ_IN_SPLIT_SET_BACKGROUND),
                                          self->getCompositeChannel(deviceId, compositeId), enable ? 1 : 0,
                                          fileName.c_str()};
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            ITVWall::SetTvWallBGEvent event;
            // This call succeeds with any nonzero answer, while the file calls above are tested
            // for exactly 1.
            event.success =
                VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_SET_BACKGROUND, &in, &out, NetWait::kBackgroundSet) != 0;
            event.errorCode = event.success ? 0 : LastErrorCode();
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.enable = enable;
            event.fileName = fileName;
            return event;
        },
        deviceId, compositeId, fileName, enable);
}

int CTVWallNetSDK::getTvWallBG(long deviceId, const char* compositeId)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId) {
            const int channel = self->getCompositeChannel(deviceId, compositeId);
            // Left uninitialised here, since ReadBackground clears it before asking. The log lines
            // below read it after a refusal too.
            VQ_OUT_SPLIT_GET_BACKGROUND out;
            const bool answered = ReadBackground(deviceId, channel, &out);
            ITVWall::GetTvWallBGEvent event;
            event.success = answered;
            event.errorCode = answered ? 0 : LastErrorCode();
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            // Shown only when the decoder says 1.
            event.enable = answered && out.bEnable == 1;
            // After a refusal the name is empty and enable false, so the event shows nothing from
            // a failed read.
            event.fileName = answered ? FieldText(out.szFileName) : std::string();
            LogEmpty();
            Foundation::Log(LogLevel::Info, "VQNET_OperateSplit return %s.", TrueFalse(answered));
            Foundation::Log(LogLevel::Info, "\t[in] lLoginId = %ld", deviceId);
            Foundation::Log(LogLevel::Info, "\t[in] emType = %s", "VQ_SPLIT_OPERATE_GET_BACKGROUND");
            Foundation::Log(LogLevel::Info, "\t[in] nChannel = %d", channel);
            Foundation::Log(LogLevel::Info, "\t[out] bEnable = %s", TrueFalse(out.bEnable == 1));
            Foundation::Log(LogLevel::Info, "\t[out] szFileName = %s", out.szFileName);
            LogEmpty();
            return event;
        },
        deviceId, compositeId);
}

// Waits for the device on the caller's thread and publishes nothing. False stands for no
// background as well as for a refused read, and the caller cannot tell them apart.
bool CTVWallNetSDK::syncGetTvWallBG(long deviceId, const char* compositeId)
{
    VQ_OUT_SPLIT_GET_BACKGROUND out;
    // A null id is looked up as an empty one, because a std::string must not be built from a null
    // pointer.
    return ReadBackground(deviceId, getCompositeChannel(deviceId, compositeId ? compositeId : ""), &out) &&
           out.bEnable != 0;
}

} // namespace Panolink
