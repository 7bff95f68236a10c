#pragma once

// "Set Window Number": rows and columns (1 to 20) for splitting a window.

#include <formkit/dialogs/NxDialog.h>

class QLineEdit;
class QPushButton;

class OpenWidgetDialog : public NXGUI::NxDialog {
    Q_OBJECT
public:
    explicit OpenWidgetDialog(QWidget* parent = nullptr);

    // Runs modally; rows and cols are read from the fields whatever the outcome.
    int GetWindowNumber(int& rows, int& cols);

    QLineEdit* RowEdit() const { return m_pRowEdit; }
    QLineEdit* ColumnEdit() const { return m_pColumnEdit; }
    QPushButton* OkButton() const { return m_pOkBtn; }

private slots:
    void OnOKBtnClicked();

private:
    QLineEdit* m_pRowEdit;
    QLineEdit* m_pColumnEdit;
    QPushButton* m_pOkBtn;
};
