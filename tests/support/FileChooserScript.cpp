/*
 * Takes over the kit's file dialog capture, keeps a copy of each request and answers from a queue.
 */
#include "FileChooserScript.h"

namespace TestSupport {

FileChooserScript::FileChooserScript() : m_previous(NXGUI::NxFileDialog::Capture())
{
    NXGUI::NxFileDialog::SetCapture(this);
}

FileChooserScript::~FileChooserScript()
{
    // A capture installed later and still in place is left alone; putting the previous one back
    // would drop it.
    if (NXGUI::NxFileDialog::Capture() == this)
        NXGUI::NxFileDialog::SetCapture(m_previous);
}

void FileChooserScript::PushAnswer(const QString& path)
{
    m_answers.enqueue(path);
}

bool FileChooserScript::OnFileDialog(const NXGUI::NxFileDialogRequest& request, QString* answer)
{
    NXGUI::NxFileDialogRequest kept = request;
    kept.parent = nullptr; // the parent may be gone by the time a test reads this
    m_requests.append(kept);
    *answer = m_answers.isEmpty() ? QString() : m_answers.dequeue();
    return true;
}

} // namespace TestSupport
