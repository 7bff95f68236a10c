/*
 * Asks the user for a file to open or save and remembers a folder for each purpose. Both questions
 * go through Ask(), which first offers them to an installed capture object and otherwise runs Qt's
 * own dialog.
 */
#include <formkit/dialogs/NxFileDialog.h>

#include "FileListLook.h"

#include <formkit/base/NxSetting.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace NXGUI {

namespace {

// One for the whole program; null means that questions go straight to the dialog.
NxFileDialogCapture* g_fileDialogCapture = nullptr;

QString Ask(NxFileDialogRequest::Kind kind, QWidget* parent, const QString& caption, const QString& directory,
            const QString& filter)
{
    if (NxFileDialogCapture* capture = g_fileDialogCapture) {
        NxFileDialogRequest request;
        request.kind = kind;
        request.parent = parent;
        request.caption = caption;
        request.directory = directory;
        request.filter = filter;
        QString answer;
        // A capture that returns true has answered, even with an empty string; false lets the real
        // dialog open.
        if (capture->OnFileDialog(request, &answer))
            return answer;
    }
    const bool save = kind == NxFileDialogRequest::SaveFile;
    // A question without a title is named by what it does.
    const QString title = !caption.isEmpty() ? caption
                          : save             ? QCoreApplication::translate("NxFileDialog", "Save File")
                                             : QCoreApplication::translate("NxFileDialog", "Open File");
    // Qt's own dialog, wherever the program runs: the one the skin styles and
    // whose lists the kit words in the program's language.
    QFileDialog dialog(parent, title, directory, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet, opening does not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    ApplyFileListLook(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // An empty result means that nothing was chosen, as after a cancel; value(0) also gives one
    // for an empty list.
    return dialog.selectedFiles().value(0);
}

} // namespace

NxFileDialogCapture::~NxFileDialogCapture() = default;

QString NxFileDialog::GetOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter)
{
    return Ask(NxFileDialogRequest::OpenFile, parent, caption, directory, filter);
}

QString NxFileDialog::GetSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter)
{
    return Ask(NxFileDialogRequest::SaveFile, parent, caption, directory, filter);
}

// Tries the remembered folder, then the documents folder, then home. The first two must still
// exist, since a remembered folder may have been deleted or its drive removed.
QString NxFileDialog::StartFolder(const QString& purpose)
{
    const QString last = NxSetting::GetInstance()->ReadValue("FileDialog", purpose).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void NxFileDialog::RememberFolder(const QString& purpose, const QString& chosenFile)
{
    // A cancelled question gives an empty name and must not overwrite the folder remembered
    // before.
    if (chosenFile.isEmpty())
        return;
    NxSetting::GetInstance()->WriteValue("FileDialog", purpose, QFileInfo(chosenFile).absolutePath());
}

// The pointer is kept but not owned: the caller must reset it to null before destroying the
// object.
void NxFileDialog::SetCapture(NxFileDialogCapture* capture)
{
    g_fileDialogCapture = capture;
}

NxFileDialogCapture* NxFileDialog::Capture()
{
    return g_fileDialogCapture;
}

} // namespace NXGUI
