/*
 * Builds the operator's login form and decides when it may close with success. The constructor
 * lays out a name and a password field, plus a hint and a confirmation field when the first
 * credential is set up. The OK button, or Return in a field, reaches sltOk, which clears old
 * errors and checks the entry against the CredentialStore. A success clears the typed passwords
 * and calls accept(), while a failure marks one field and returns without accepting. The name
 * field keeps its text throughout, because the caller reads OperatorName after the dialog has
 * closed.
 */
#include "LoginDialog.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/inputs/NxLineEdit.h>

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace portalon {

LoginDialog::LoginDialog(CredentialStore* store, Mode mode, bool relogin, QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::Ok | NXGUI::NxCustomDialog::Cancel, parent,
                            NXGUI::NxDialog::CloseButtonHint),
      m_pStore(store), m_mode(mode)
{
    setObjectName("PortalonLoginDialog");
    // The main window appears right after a login: no closing animation in between.
    SetCloseAnimaEnable(false);
    if (mode == Mode::SetUp)
        SetTitle(tr("Set the operator password"));
    else
        SetTitle(relogin ? tr("Log in again") : tr("Log in"));

    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(20, 16, 20, 8);
    if (mode == Mode::SetUp) {
        auto* hint = new QLabel(tr("No operator has been set up yet. Choose the operator name and password "
                                   "that will be asked for at every login."));
        hint->setWordWrap(true);
        outer->addWidget(hint);
    }
    auto* form = new QFormLayout;
    m_pUserEdit = new NXGUI::NxLineEdit(content);
    m_pUserEdit->setObjectName("LoginUserEdit");
    // Typing stops at the store's own limit, so the two cannot drift apart.
    m_pUserEdit->setMaxLength(CredentialStore::kMaximumNameLength);
    form->addRow(tr("Operator"), m_pUserEdit);
    m_pPasswordEdit = new NXGUI::NxLineEdit(content);
    m_pPasswordEdit->setObjectName("LoginPasswordEdit");
    m_pPasswordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password"), m_pPasswordEdit);
    if (mode == Mode::SetUp) {
        // Made in SetUp mode only. It stays null at a sign-in, so code that walks the three fields
        // has to test for it.
        m_pConfirmEdit = new NXGUI::NxLineEdit(content);
        m_pConfirmEdit->setObjectName("LoginConfirmEdit");
        m_pConfirmEdit->setEchoMode(QLineEdit::Password);
        form->addRow(tr("Confirm password"), m_pConfirmEdit);
    }
    outer->addLayout(form);
    AddCentralWidget(content);
    SetButtonText(NXGUI::NxCustomDialog::Ok, mode == Mode::SetUp ? tr("Save") : tr("Log in"));
    // Both buttons speak the dialog's language, not one of them the kit's.
    SetButtonText(NXGUI::NxCustomDialog::Cancel, tr("Cancel"));

    connect(this, &NXGUI::NxCustomDialog::SignalOkButtonClicked, this, &LoginDialog::sltOk);
    // Return in any field logs in (saves, at the set-up); Escape cancels.
    NXGUI::PressOnReturn(this, Button(NXGUI::NxCustomDialog::Ok));
    NXGUI::CancelOnEscape(this);

    // Tab goes through the fields in their order, then to the OK button and Cancel;
    // the kit made its buttons before the fields.
    QWidget* previous = m_pUserEdit;
    // A null entry is skipped without moving previous, so the chain closes over the gap. At a
    // sign-in it runs from name to password, OkButton and CancelButton.
    for (QWidget* next : std::initializer_list<QWidget*>{m_pPasswordEdit, m_pConfirmEdit,
                                                         findChild<QPushButton*>(QStringLiteral("OkButton")),
                                                         findChild<QPushButton*>(QStringLiteral("CancelButton"))}) {
        if (!next)
            continue;
        setTabOrder(previous, next);
        previous = next;
    }
}

void LoginDialog::showEvent(QShowEvent* event)
{
    // The first field still empty: the password when the name is filled in.
    NXGUI::NxLineEdit* first = m_pUserEdit;
    // With every field filled in, the focus falls back to the name field.
    for (NXGUI::NxLineEdit* field : {m_pUserEdit, m_pPasswordEdit, m_pConfirmEdit}) {
        if (field && field->text().isEmpty()) {
            first = field;
            break;
        }
    }
    first->setFocus(Qt::OtherFocusReason);
    NXGUI::NxCustomDialog::showEvent(event);
}

QString LoginDialog::OperatorName() const
{
    return m_pUserEdit->text();
}

void LoginDialog::ClearErrors()
{
    for (NXGUI::NxLineEdit* field : {m_pUserEdit, m_pPasswordEdit, m_pConfirmEdit}) {
        if (!field)
            continue;
        field->setErrorState(false);
        field->showErrorHint(false, QString());
    }
}

void LoginDialog::ShowError(NXGUI::NxLineEdit* field, const QString& text)
{
    field->setErrorState(true);
    // Beside the field: above it the bubble would cover the field over it,
    // which still holds what the operator typed.
    field->setShowErrorHintPosition(NXGUI::NxLineEdit::HintRight);
    field->showErrorHint(true, text);
    field->setFocus();
}

void LoginDialog::sltOk()
{
    // Drops the marks of the previous attempt, so that just the field failing now is flagged.
    ClearErrors();
    const QString user = m_pUserEdit->text();
    const QString password = m_pPasswordEdit->text();
    if (m_mode == Mode::SetUp) {
        const QString rule = CredentialStore::CheckNewCredential(user, password);
        if (!rule.isEmpty()) {
            // A blank name, or one with spaces at either end such as " anna", puts the text beside
            // the name field. Any other broken rule shows beside the password.
            ShowError(user.trimmed().isEmpty() || user != user.trimmed() ? m_pUserEdit : m_pPasswordEdit, rule);
            return;
        }
        if (password != m_pConfirmEdit->text()) {
            ShowError(m_pConfirmEdit, tr("The two passwords differ."));
            return;
        }
        QString error;
        // This can still fail once the rules are met, for example when the file on disk is
        // damaged. The store's own text then tells the operator why.
        if (!m_pStore->SetPassword(user, password, &error)) {
            ShowError(m_pPasswordEdit, error);
            return;
        }
        // The dialog object outlives exec(), so the passwords are wiped from the fields before it
        // closes.
        m_pConfirmEdit->clear();
        m_pPasswordEdit->clear();
        accept();
        return;
    }
    if (m_pStore->Verify(user, password)) {
        m_pPasswordEdit->clear();
        accept();
        return;
    }
    // The name stays for the next try. One message covers both causes, so it does not tell whether
    // the operator name exists.
    m_pPasswordEdit->clear();
    ShowError(m_pPasswordEdit, tr("Wrong operator name or password."));
}

} // namespace portalon
