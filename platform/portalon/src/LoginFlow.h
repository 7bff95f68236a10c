#pragma once
// Decides how an operator logs in: unattended from the environment, or through the dialog.
#include <QString>

namespace portalon {

// Environment variables for unattended runs and tests: operator name and password.
constexpr const char* kLoginUserVar = "VELMORA_LOGIN_USER";
constexpr const char* kLoginPasswordVar = "VELMORA_LOGIN_PASSWORD";

class LoginFlow {
public:
    // dataDir: the operator's data directory, where the credential file lives.
    explicit LoginFlow(const QString& dataDir, int iterations = 0);

    // True when an operator logged in. Without credentials the first operator is set up.
    bool Login(bool relogin);
    // The operator the last successful Login let in; empty before one.
    QString OperatorName() const { return m_operator; }

private:
    bool LoginUnattended(class CredentialStore& store, const QString& user, const QString& password);

    QString m_dataDir;
    int m_iterations;
    QString m_operator;
};

} // namespace portalon
