/*
 * Runs a login attempt according to the state of the credential store. Login loads the store and
 * stops if it is damaged, then either LoginUnattended works from the two environment variables or
 * the dialog asks the operator. Both ways set up the first operator when the store is empty.
 * m_operator is written on success only, so a failed attempt leaves the earlier name in place.
 */
#include "LoginFlow.h"

#include "CredentialStore.h"
#include "LoginDialog.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/NxLineEdit.h>

#include <QtGlobal>

namespace portalon {

// Zero or a negative iterations selects the store's default cost.
LoginFlow::LoginFlow(const QString& dataDir, int iterations)
    : m_dataDir(dataDir), m_iterations(iterations > 0 ? iterations : CredentialStore::kDefaultIterations)
{
}

bool LoginFlow::Login(bool relogin)
{
    CredentialStore store(m_dataDir, m_iterations);
    QString loadError;
    // A variable set to an empty text still counts as set. With just one of the two, the dialog
    // opens.
    const bool unattended = qEnvironmentVariableIsSet(kLoginUserVar) && qEnvironmentVariableIsSet(kLoginPasswordVar);
    if (store.Load(&loadError) == CredentialStore::LoadResult::Damaged) {
        // Nobody logs in past a credential file that cannot be used.
        qWarning("Portalon: %s", qUtf8Printable(loadError));
        // In an unattended run nobody would be there to close the box.
        if (!unattended)
            NXGUI::NxMessageBox::ShowInformation(nullptr, QObject::tr("Information"), loadError,
                                                 NXGUI::NxMessageBox::Ok);
        return false;
    }

    if (unattended) {
        return LoginUnattended(store, qEnvironmentVariable(kLoginUserVar), qEnvironmentVariable(kLoginPasswordVar));
    }

    LoginDialog dialog(&store, store.IsEmpty() ? LoginDialog::Mode::SetUp : LoginDialog::Mode::SignIn, relogin);
    if (qEnvironmentVariableIsSet(kLoginUserVar))
        dialog.UserEdit()->setText(qEnvironmentVariable(kLoginUserVar));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_operator = dialog.OperatorName();
    return true;
}

bool LoginFlow::LoginUnattended(CredentialStore& store, const QString& user, const QString& password)
{
    if (store.IsEmpty()) {
        QString error;
        if (!store.SetPassword(user, password, &error)) {
            qWarning("Portalon: the first operator could not be set up: %s", qUtf8Printable(error));
            return false;
        }
        m_operator = user;
        return true;
    }
    if (!store.Verify(user, password)) {
        qWarning("Portalon: login of operator %s refused", qUtf8Printable(user));
        return false;
    }
    m_operator = user;
    return true;
}

} // namespace portalon
