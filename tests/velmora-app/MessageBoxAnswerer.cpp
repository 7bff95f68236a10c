// Preloaded into the program by its process tests (LD_PRELOAD), never shipped:
// when VELMORA_PROBE_MESSAGEBOX_LOG names a file, every message box of the widget
// kit is answered as an operator who accepts it would: its first button is
// pressed (its title bar's close when it has no button). Its title and text are
// appended to that file first, one line each ("title<TAB>text"). The answerer
// joins the program as its application object is made, so even the first box
// is answered.
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/NxPushButton.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

class FileAnswerer : public QObject {
public:
    explicit FileAnswerer(QByteArray path) : m_path(std::move(path)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto* box = qobject_cast<NXGUI::NxMessageBox*>(watched);
        if (!box)
            return false;
        record(box->GetTitle() + '\t' + box->textLabel()->text() + '\n');
        // Pressed from inside the box's own loop, once it runs.
        QTimer::singleShot(0, box, [box] { accept(box); });
        return false;
    }

private:
    static void accept(NXGUI::NxMessageBox* box)
    {
        if (!box->isVisible() || box->isClosing())
            return;
        const QList<NXGUI::NxPushButton*> row = box->GetCentralWidget()->findChildren<NXGUI::NxPushButton*>();
        QAbstractButton* button = row.isEmpty() ? box->findChild<QAbstractButton*>(QStringLiteral("pCloseBtn"))
                                                : static_cast<QAbstractButton*>(row.first());
        if (button)
            button->click();
    }

    void record(const QString& text) const
    {
        const QByteArray line = text.toUtf8();
        // One append per box: boxes of several processes never interleave.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
            ::close(fd);
        }
    }

    QByteArray m_path;
};

void InstallAnswerer()
{
    const QByteArray path = qgetenv("VELMORA_PROBE_MESSAGEBOX_LOG");
    if (path.isEmpty())
        return;
    // Lives as long as the application object; the kit may show a box until its end.
    QCoreApplication* app = QCoreApplication::instance();
    auto* answerer = new FileAnswerer(path);
    answerer->setParent(app);
    app->installEventFilter(answerer);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallAnswerer)
