#pragma once

// The file choosers pages use for their open and save questions. Every
// question goes through one place, so a capture can stand in for the operator
// (a test scripts the answers); the product installs none and gets the
// standard dialogs.
#include <formkit/FormkitExport.h>

#include <QString>

class QWidget;

namespace NXGUI {

// What a file chooser is about to ask.
struct FORMKIT_EXPORT NxFileDialogRequest {
    enum Kind {
        OpenFile = 0,
        SaveFile = 1
    };
    Kind kind = OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    QString directory; // start folder or proposed name
    QString filter;
};

// Sees every question before a dialog runs. Returning true answers it with
// *answer (empty for "cancelled") without showing anything; false lets the
// standard dialog run.
class FORMKIT_EXPORT NxFileDialogCapture {
public:
    virtual ~NxFileDialogCapture();
    virtual bool OnFileDialog(const NxFileDialogRequest& request, QString* answer) = 0;
};

class FORMKIT_EXPORT NxFileDialog {
public:
    // The chosen path, empty when the operator cancelled.
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter);
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter);

    // The folder a question about files of one purpose starts in: the folder of
    // the last file chosen for it, else the operator's documents folder, else home
    // (never the program's own folder).
    static QString StartFolder(const QString& purpose);
    // Keeps the folder of a file the purpose used as its start folder (called
    // once the file was written or read, so a failed attempt changes nothing).
    static void RememberFolder(const QString& purpose, const QString& chosenFile);

    // Installs (or, with null, removes) the process-wide capture; the caller keeps ownership.
    static void SetCapture(NxFileDialogCapture* capture);
    static NxFileDialogCapture* Capture();
};

} // namespace NXGUI
