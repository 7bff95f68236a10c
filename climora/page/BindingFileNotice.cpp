#include "BindingFileNotice.h"

#include "store/CAmbixComponentStore.h"

#include <formkit/dialogs/NxMessageBox.h>

#include <QCoreApplication>

void ReportMovedBindingFile(QWidget* parent)
{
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
