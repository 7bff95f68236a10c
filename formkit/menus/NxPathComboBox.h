#pragma once

// A path field in the shape of a combo box: its arrow opens a file dialog
// (save, open, directory or several files, as set beforehand) and the chosen
// path or paths become its items. A click on the text opens nothing. Save and
// open ask through the kit's file chooser (NxFileDialog), as pages do.
#include <formkit/FormkitExport.h>

#include <QComboBox>
#include <QFileDialog>

namespace NXGUI {

class FORMKIT_EXPORT NxPathComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NxPathComboBox(QWidget* parent = nullptr);
    ~NxPathComboBox() override;

    // Each applies from the next opening of the dialog.
    void SetFileMode(QFileDialog::FileMode mode);
    void SetTitle(const QString& title);
    void SetFilter(const QString& filter);
    // Where the dialog starts while the box is empty.
    void SetDirectory(const QString& directory);

    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowSinglePath(const QString& path);

    QFileDialog::FileMode m_eFileMode = QFileDialog::ExistingFile;
    QString m_strTitle;
    QString m_strFilter;
    QString m_strDirectory;
};

} // namespace NXGUI
