/*
 * Builds the login form by hand and keeps the entered user name and password for the caller. OK
 * runs OnOKClicked(), which copies both fields into members and closes the dialog if neither is
 * empty; otherwise it shows the red line under the first empty field and the dialog stays open.
 * GetUserName() and GetPassword() return empty strings until that succeeds.
 */
#include "LoginInfoWidget.h"

#include "DeviceCipher.h"
#include "WLabel.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/inputs/NxLineEdit.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Each tip fits the gap under its field: the user field ends at 66 + 26 = 92, where its tip
// begins, and the tip ends at 108, before the password field starts at 116. The texts are set last
// because retranslateUi() needs the labels to exist.
void Ui::LoginInfoWidget::setupUi(QWidget* form)
{
    form->setObjectName("LoginInfoWidget");
    form->resize(360, 220);
    form->setMinimumSize(360, 190);
    form->setMaximumSize(360, 220);
    const QString tipStyle = "Color:rgb(235, 35, 35)";

    lblUser = new WLabel(form);
    lblUser->setObjectName("lblUser");
    lblUser->setGeometry(18, 66, 80, 24);
    lblUser->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editUser = new QLineEdit(form);
    editUser->setObjectName("editUser");
    editUser->setGeometry(110, 66, 200, 26);
    lblUserAdjust = new QLabel(form);
    lblUserAdjust->setObjectName("lblUserAdjust");
    lblUserAdjust->setGeometry(18, 90, 16, 16);
    lblUserTipName = new QLabel(form);
    lblUserTipName->setObjectName("lblUserTipName");
    lblUserTipName->setGeometry(110, 92, 162, 16);
    lblUserTipName->setStyleSheet(tipStyle);

    lblPwd = new WLabel(form);
    lblPwd->setObjectName("lblPwd");
    lblPwd->setGeometry(17, 116, 80, 24);
    lblPwd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editPwd = new NXGUI::NxLineEdit(form);
    editPwd->setObjectName("editPwd");
    editPwd->setGeometry(110, 116, 200, 26);
    editPwd->setEchoMode(QLineEdit::Password);
    editPwd->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase |
                                 Qt::ImhNoPredictiveText);
    lblUserTipPass = new QLabel(form);
    lblUserTipPass->setObjectName("lblUserTipPass");
    lblUserTipPass->setGeometry(110, 142, 156, 16);
    lblUserTipPass->setStyleSheet(tipStyle);
    retranslateUi(form);
}

void Ui::LoginInfoWidget::retranslateUi(QWidget*)
{
    // The leading :: picks the dialog class, because inside this struct the plain name means the
    // Ui struct, which has no tr().
    lblUser->setText(::LoginInfoWidget::tr("User Name:"));
    lblUserTipName->setText(::LoginInfoWidget::tr("User name can not be empty!"));
    lblPwd->setText(::LoginInfoWidget::tr("Password:"));
    lblUserTipPass->setText(::LoginInfoWidget::tr("Password can not be empty!"));
}

LoginInfoWidget::LoginInfoWidget(QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::Ok | NXGUI::NxCustomDialog::Cancel, parent,
                            NXGUI::NxDialog::CloseButtonHint)
{
    QWidget* form = new QWidget();
    ui.setupUi(form);
    AddCentralWidget(form);
    SetTitle(tr("Login Info"));
    // The device file keeps at most this many bytes of a password; a longer
    // one would be cut there and fail the next start's login.
    ui.editPwd->setLimitText(kMaxPasswordBytes, tr("Password is too long!"));
    ui.editPwd->setExceedMaxStopInput(true);
    // The tips are laid out from the start and stay hidden until OnOKClicked() finds an empty
    // field.
    ui.lblUserTipName->hide();
    ui.lblUserTipPass->hide();
    ui.editUser->setFocus();
    connect(this, &NXGUI::NxCustomDialog::SignalOkButtonClicked, this, &LoginInfoWidget::OnOKClicked);
    connect(this, &NXGUI::NxCustomDialog::SignalCancelButtonClicked, this, &QDialog::reject);
    // Return in a field logs in as OK does, Escape cancels.
    NXGUI::PressOnReturn(this, Button(Ok));
    NXGUI::CancelOnEscape(this);
}

void LoginInfoWidget::OnOKClicked()
{
    if (ui.editUser->text().isEmpty()) {
        ui.lblUserTipName->show();
        return;
    }
    if (ui.editPwd->text().isEmpty()) {
        ui.lblUserTipPass->show();
        return;
    }
    // close() does not accept the dialog as accept() would, so this flag is what tells a login
    // from a cancel.
    m_bAccepted = true;
    m_strUserName = ui.editUser->text();
    m_strPassword = ui.editPwd->text();
    close();
}
