/*
 * Asks for a row and a column count in a modal dialog with two text fields. The validator limits
 * typing, the OK handler checks both numbers again, and it calls accept() only when both pass. A
 * rejected number leaves the dialog open with the focus on its field and a notification raised, so
 * the caller gets one result per run and reads the numbers through the reference arguments.
 */
#include "OpenWidgetDialog.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/inputs/NxLineEdit.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegExpValidator>

OpenWidgetDialog::OpenWidgetDialog(QWidget* parent) : NXGUI::NxDialog(parent, NXGUI::NxDialog::CloseButtonHint)
{
    QWidget* central = GetCentralWidget();
    auto* grid = new QGridLayout(central);
    auto* rowLabel = new QLabel(tr("Row No."), central);
    rowLabel->setObjectName("label");
    auto* columnLabel = new QLabel(tr("Column No."), central);
    columnLabel->setObjectName("label_2");
    m_pRowEdit = new NXGUI::NxLineEdit(central);
    m_pRowEdit->setObjectName("lineEditRow");
    m_pRowEdit->setToolTip(tr("The row number must be between 1 and 20."));
    m_pColumnEdit = new NXGUI::NxLineEdit(central);
    m_pColumnEdit->setObjectName("lineEditColumn");
    m_pColumnEdit->setToolTip(tr("The column number must be between 1 and 20."));
    for (QLineEdit* edit : {m_pRowEdit, m_pColumnEdit}) {
        edit->setMaximumSize(50, 25);
        // The validator matches the whole text: 1 to 9, 10 to 19, or 20. It still tolerates an
        // empty field while typing, which OnOKBtnClicked has to catch.
        edit->setValidator(new QRegExpValidator(QRegExp("^[1-9]|1[0-9]|20"), this));
        edit->setText("1");
    }
    auto* buttons = new QWidget(central);
    buttons->setObjectName("widget");
    auto* buttonRow = new QHBoxLayout(buttons);
    m_pOkBtn = new QPushButton(tr("OK"), buttons);
    m_pOkBtn->setObjectName("m_pOKBtn");
    m_pOkBtn->setProperty("ok", true);
    auto* cancelBtn = new QPushButton(tr("Cancel"), buttons);
    cancelBtn->setObjectName("m_pCancelBtn");
    cancelBtn->setProperty("cancel", true);
    buttonRow->addStretch();
    buttonRow->addWidget(m_pOkBtn);
    buttonRow->addWidget(cancelBtn);
    grid->addWidget(rowLabel, 0, 0);
    grid->addWidget(m_pRowEdit, 0, 1);
    grid->addWidget(columnLabel, 1, 0);
    grid->addWidget(m_pColumnEdit, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    SetTitle(tr("Set Window Number"));
    // Room for the title bar, both rows and the buttons at their own height.
    setFixedSize(250, 180);
    connect(m_pOkBtn, &QPushButton::clicked, this, &OpenWidgetDialog::OnOKBtnClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::close);
    NXGUI::PressOnReturn(this, m_pOkBtn);
    NXGUI::CancelOnEscape(this);
}

// Check the result against QDialog::Accepted before using the numbers: after a cancel they hold
// whatever was in the fields, and 0 for an empty one.
int OpenWidgetDialog::GetWindowNumber(int& rows, int& cols)
{
    const int result = exec();
    rows = m_pRowEdit->text().toInt();
    cols = m_pColumnEdit->text().toInt();
    return result;
}

void OpenWidgetDialog::OnOKBtnClicked()
{
    const int rows = m_pRowEdit->text().toInt();
    const int cols = m_pColumnEdit->text().toInt();
    // toInt() gives 0 for empty text, so that fails here just as 21 does. Rows are checked first,
    // so with both fields wrong only the row is reported.
    if (rows <= 0 || rows > 20) {
        m_pRowEdit->setFocus();
        NotifyManager::addNotify(tr("The row number must be between 1 and 20."), NotifyManager::MsgType(1));
        return;
    }
    if (cols <= 0 || cols > 20) {
        m_pColumnEdit->setFocus();
        NotifyManager::addNotify(tr("The column number must be between 1 and 20."), NotifyManager::MsgType(1));
        return;
    }
    accept();
}
