// Preloaded into the program by its process tests (LD_PRELOAD), never shipped:
// when VELMORA_PROBE_MESSAGEBOX_LOG names a file, every message box of the widget
// kit is answered Ok without being shown, and its title and text are appended to
// that file, one line each ("title<TAB>text"). It is installed while the library
// loads, before the program's main runs, so even the first box is answered.
#include <formkit/dialogs/NxMessageBox.h>

#include <QByteArray>
#include <QString>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

class FileAnswerer : public NXGUI::NxMessageBoxCapture {
public:
    explicit FileAnswerer(QByteArray path) : m_path(std::move(path)) {}

    bool OnMessageBox(const NXGUI::NxMessageBoxRequest& request, int* answer) override
    {
        const QByteArray line = (request.title + '\t' + request.text + '\n').toUtf8();
        // One append per box: boxes of several processes never interleave.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
            ::close(fd);
        }
        *answer = NXGUI::NxMessageBox::Ok;
        return true;
    }

private:
    QByteArray m_path;
};

__attribute__((constructor)) void InstallAnswerer()
{
    const QByteArray path = qgetenv("VELMORA_PROBE_MESSAGEBOX_LOG");
    if (path.isEmpty())
        return;
    // Lives until the process ends; the kit may ask it from its last box.
    static FileAnswerer* const s_pAnswerer = new FileAnswerer(path);
    NXGUI::NxMessageBox::SetCapture(s_pAnswerer);
}

} // namespace
