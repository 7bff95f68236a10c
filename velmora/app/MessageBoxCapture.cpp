/*
 * Takes the log path from the environment and gives NxMessageBox an object that records each
 * request and supplies its answer.
 */
#include "MessageBoxCapture.h"

#include <formkit/dialogs/NxMessageBox.h>

#include <QFile>

namespace {

class FileMessageBoxCapture : public NXGUI::NxMessageBoxCapture
{
public:
    explicit FileMessageBoxCapture(const QString& path) : m_path(path) {}

    bool OnMessageBox(const NXGUI::NxMessageBoxRequest& request, int* answer) override
    {
        QFile file(m_path);
        // If the log cannot be opened the line is lost, but the box is still answered.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write((request.title + '\t' + request.text + '\n').toUtf8());
        *answer = NXGUI::NxMessageBox::Ok;
        return true;
    }

private:
    QString m_path;
};

}  // namespace

void InstallTestMessageBoxCapture()
{
    const QString path = qEnvironmentVariable("VELMORA_TEST_MESSAGEBOX_LOG");
    if (path.isEmpty())
        return;
    // Static, so the pointer given to SetCapture stays valid after this function returns.
    static FileMessageBoxCapture capture(path);
    NXGUI::NxMessageBox::SetCapture(&capture);
}
