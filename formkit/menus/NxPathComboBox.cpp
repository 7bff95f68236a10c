/*
 * Lets QComboBox turn an arrow press or its opening keys into showPopup(), which runs a blocking
 * file dialog instead of a list. The setters only store values that showPopup() reads. The chosen
 * path becomes the current item, so the next dialog starts from it; a cancelled dialog leaves the
 * items as they were.
 */
#include "NxPathComboBox.h"

#include <formkit/dialogs/NxFileDialog.h>

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace NXGUI {

namespace {
// Only the arrow strip at the right end opens the dialog.
constexpr int kArrowWidth = 22;
} // namespace

NxPathComboBox::NxPathComboBox(QWidget* parent) : QComboBox(parent) {}

NxPathComboBox::~NxPathComboBox() = default;

void NxPathComboBox::SetFileMode(QFileDialog::FileMode mode)
{
    m_eFileMode = mode;
}

void NxPathComboBox::SetTitle(const QString& title)
{
    m_strTitle = title;
}

void NxPathComboBox::SetFilter(const QString& filter)
{
    m_strFilter = filter;
}

void NxPathComboBox::SetDirectory(const QString& directory)
{
    m_strDirectory = directory;
}

void NxPathComboBox::mousePressEvent(QMouseEvent* event)
{
    // In a 200-pixel box, x from 178 to 199 counts as the arrow; other presses are dropped here.
    if (QRect(width() - kArrowWidth, 0, kArrowWidth, height()).contains(event->pos()))
        QComboBox::mousePressEvent(event);
}

void NxPathComboBox::keyPressEvent(QKeyEvent* event)
{
    // Without a line edit the space key goes on to QComboBox, which opens the pop-up and so the
    // dialog.
    if (lineEdit() && event->key() == Qt::Key_Space)
        return;
    QComboBox::keyPressEvent(event);
}

void NxPathComboBox::ShowSinglePath(const QString& path)
{
    clear();
    addItem(path);
    setToolTip(path);
}

void NxPathComboBox::showPopup()
{
    const QString start = currentText().isEmpty() ? m_strDirectory : currentText();
    switch (m_eFileMode) {
    case QFileDialog::AnyFile: {
        const QString path = NxFileDialog::GetSaveFileName(this, m_strTitle, start, m_strFilter);
        if (!path.isEmpty())
            ShowSinglePath(path);
        break;
    }
    case QFileDialog::ExistingFile: {
        const QString path = NxFileDialog::GetOpenFileName(this, m_strTitle, start, m_strFilter);
        if (!path.isEmpty())
            ShowSinglePath(path);
        break;
    }
    case QFileDialog::Directory: {
        // The default is stored, so it stays the title of later dialogs in the other modes too,
        // until SetTitle() replaces it.
        if (m_strTitle.isEmpty())
            m_strTitle = tr("Select Directory");
        QString path = QFileDialog::getExistingDirectory(this, m_strTitle, start, QFileDialog::ShowDirsOnly);
        if (path.isNull())
            break;
        // A directory is shown with a trailing slash: /home/data becomes /home/data/.
        if (!path.endsWith('/'))
            path += '/';
        ShowSinglePath(QDir::fromNativeSeparators(path));
        break;
    }
    case QFileDialog::ExistingFiles: {
        const QStringList paths = QFileDialog::getOpenFileNames(this, m_strTitle, start, m_strFilter);
        if (paths.isEmpty())
            break;
        clear();
        addItems(paths);
        break;
    }
    default:
        break;
    }
}

} // namespace NXGUI
