#pragma once
// The operator's login dialog: signs an operator in, or sets the first credential.
#include "CredentialStore.h"

#include <formkit/dialogs/NxCustomDialog.h>

namespace NXGUI {
class NxLineEdit;
}

namespace portalon {

class LoginDialog : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    enum class Mode {
        SignIn,
        SetUp
    };

    // store must outlive the dialog; relogin only changes the title.
    LoginDialog(CredentialStore* store, Mode mode, bool relogin, QWidget* parent = nullptr);

    Mode GetMode() const { return m_mode; }
    QString OperatorName() const;

    // Field access for tests and for callers that prefill the name.
    NXGUI::NxLineEdit* UserEdit() const { return m_pUserEdit; }
    NXGUI::NxLineEdit* PasswordEdit() const { return m_pPasswordEdit; }
    NXGUI::NxLineEdit* ConfirmEdit() const { return m_pConfirmEdit; }

public slots:
    void sltOk();

protected:
    // Opens with the focus in the first empty field.
    void showEvent(QShowEvent* event) override;
    // Escape cancels, as the Cancel button does.

private:
    void ShowError(NXGUI::NxLineEdit* field, const QString& text);
    void ClearErrors();

    CredentialStore* m_pStore;
    Mode m_mode;
    NXGUI::NxLineEdit* m_pUserEdit = nullptr;
    NXGUI::NxLineEdit* m_pPasswordEdit = nullptr;
    NXGUI::NxLineEdit* m_pConfirmEdit = nullptr;
};

} // namespace portalon
