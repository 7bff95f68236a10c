/*
 * Turns the binding store's state and lists of affected controls into translated messages for
 * information boxes or the log. The boxes about the file read the shared store themselves, while
 * BindingFileProblem only builds a text from the store it is given. The log entry and the box
 * about lost controllers share one sentence, so they differ only in how many controls they name.
 * The texts use the QAmbixMainWidget translation context, since free functions have no tr() of
 * their own.
 */
#include "BindingFileNotice.h"

#include "ControllerNames.h"

#include "store/CAmbixComponentStore.h"

#include <formkit/base/NxSavedFile.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <foundation/Log.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

void ReportMovedBindingFile(QWidget* parent)
{
    // An empty path means that nothing was moved, so ImportConfig can call this at its end without
    // a check.
    const QString movedTo = CAmbixComponentStore::GetInstance()->TakeMovedAside();
    if (movedTo.isEmpty())
        return;
    NXGUI::NxMessageBox::ShowInformation(
        parent, QCoreApplication::translate("QAmbixMainWidget", "Prompt"),
        QCoreApplication::translate("QAmbixMainWidget",
                                    "The binding file could not be read and was moved to %1; the bindings start empty.")
            .arg(movedTo),
        NXGUI::NxMessageBox::Yes);
}

void ReportUnreadBindingFile(QWidget* parent)
{
    // The path and the reason come from the store at this moment, so call this while it still
    // holds the error of the failed read.
    CAmbixComponentStore* store = CAmbixComponentStore::GetInstance();
    const QString text =
        NXGUI::NotReadText(QCoreApplication::translate("QAmbixMainWidget", "The binding file %1")
                               .arg(QDir::toNativeSeparators(store->FilePath())),
                           NXGUI::ReadFailureReason(store->ReadError())) +
        " " +
        QCoreApplication::translate(
            "QAmbixMainWidget", "Its bindings are not shown and cannot be changed; start Velmora again to show them.");
    NXGUI::NxMessageBox::ShowInformation(parent, QCoreApplication::translate("QAmbixMainWidget", "Prompt"), text,
                                         NXGUI::NxMessageBox::Yes);
}

QString BindingFileProblem(const CAmbixComponentStore& store)
{
    // A recorded save problem wins; only without one does the read state count. The general text
    // at the end is also what a store with neither problem gives, so ask only after a change has
    // failed.
    if (!store.SaveProblem().isEmpty())
        return store.SaveProblem();
    return store.ReadFailed() ? NXGUI::UnreadFileReason(store.ReadError())
                              : QCoreApplication::translate("QAmbixMainWidget", "the binding file cannot be read");
}

void ReportBindingsOfAnotherLayout(QWidget* parent, const CAmbixComponentStore::Layout& named,
                                   const CAmbixComponentStore::Layout& shown)
{
    const QString file = QDir::toNativeSeparators(CAmbixComponentStore::GetInstance()->FilePath());
    // Equal paths mean that the layout file itself changed, so it is named once; otherwise both
    // files are named. The comparison is exact, so the same file spelled in another letter case
    // gets the second text. Each arg() call takes all its values at once, so a "%1" inside a path
    // is not taken for a placeholder.
    const QString text =
        named.path == shown.path
            ? QCoreApplication::translate("QAmbixMainWidget",
                                          "The bindings in %1 were made for the room layout %2 as it was before it "
                                          "changed. No control is bound, and the file is kept as it is: bind the "
                                          "controls again in the configuration dialog.")
                  .arg(file, QDir::toNativeSeparators(shown.path))
            : QCoreApplication::translate("QAmbixMainWidget",
                                          "The bindings in %1 were made for the room layout %2, not for %3. No "
                                          "control is bound, and the file is kept as it is: bind the controls again "
                                          "in the configuration dialog.")
                  .arg(file, QDir::toNativeSeparators(named.path), QDir::toNativeSeparators(shown.path));
    NXGUI::NxMessageBox::ShowInformation(parent, QCoreApplication::translate("QAmbixMainWidget", "Prompt"), text,
                                         NXGUI::NxMessageBox::Yes);
}

QString ControlWithoutController(const QString& name, const QString& address)
{
    // Both values are filled in by one arg() call, so a device name containing "%2" stays as it
    // is.
    return QCoreApplication::translate("QAmbixMainWidget", "%1 (controller at %2)").arg(name, address);
}

namespace {

// The box names this many controls at most; the others are counted.
constexpr int kNamedInBox = 3;

QString WithoutControllerText(const QString& names)
{
    return QCoreApplication::translate(
               "QAmbixMainWidget", "These controls lost their controller, whose record is no longer in the device "
                                   "list: %1. They keep their bindings; bind them again in the configuration dialog.")
        .arg(names);
}

} // namespace

void LogControlsWithoutController(const QStringList& controls)
{
    // The text goes in as an argument of "%s", so a percent sign in a device name is not read as a
    // format.
    Foundation::Log(Foundation::LogLevel::Warning, "[QAmbixMainWidget] %s",
                    WithoutControllerText(ControllerNames::Listed(controls)).toUtf8().constData());
}

// Expects at least one control: ReportLostControllers returns before this call when none was lost.
void ReportControlsWithoutController(QWidget* parent, const QStringList& controls)
{
    // mid() gives the whole list when it is shorter than the limit. Five controls A to E read "A,
    // B, C and 2 more"; exactly three are named without a count.
    QString names = ControllerNames::Listed(controls.mid(0, kNamedInBox));
    if (controls.size() > kNamedInBox)
        names = QCoreApplication::translate("QAmbixMainWidget", "%1 and %2 more")
                    .arg(names)
                    .arg(controls.size() - kNamedInBox);
    NXGUI::NxMessageBox::ShowInformation(parent, QCoreApplication::translate("QAmbixMainWidget", "Prompt"),
                                         WithoutControllerText(names), NXGUI::NxMessageBox::Yes);
}
