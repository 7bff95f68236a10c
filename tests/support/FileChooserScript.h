// The operator's file choices in tests of pages: the kit's file choosers are
// answered from a script, nothing is shown.
#pragma once

#include <formkit/dialogs/NxFileDialog.h>

#include <QList>
#include <QQueue>
#include <QString>

namespace TestSupport {

// Installs itself for its lifetime and puts back whatever capture was
// installed before.
class FileChooserScript : public NXGUI::NxFileDialogCapture {
public:
    FileChooserScript();
    ~FileChooserScript() override;
    FileChooserScript(const FileChooserScript&) = delete;
    FileChooserScript& operator=(const FileChooserScript&) = delete;

    // The next question is answered with this path (first in, first out); an
    // empty path is the operator cancelling. With the queue empty every
    // question is cancelled.
    void PushAnswer(const QString& path);

    // Every question seen, in order.
    const QList<NXGUI::NxFileDialogRequest>& Requests() const { return m_requests; }

    bool OnFileDialog(const NXGUI::NxFileDialogRequest& request, QString* answer) override;

private:
    NXGUI::NxFileDialogCapture* m_previous;
    QQueue<QString> m_answers;
    QList<NXGUI::NxFileDialogRequest> m_requests;
};

} // namespace TestSupport
