#pragma once

// Asks one user name and one password, which the online search uses for
// every device it adds. The caller reads IsAccepted() after exec().

#include <formkit/dialogs/NxCustomDialog.h>

class QLabel;
class QLineEdit;
class WLabel;
namespace NXGUI {
class NxLineEdit;
}

namespace Ui {
struct LoginInfoWidget {
    WLabel* lblUser;
    QLineEdit* editUser;
    QLabel* lblUserAdjust;
    QLabel* lblUserTipName;
    WLabel* lblPwd;
    NXGUI::NxLineEdit* editPwd;
    QLabel* lblUserTipPass;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};
} // namespace Ui

class LoginInfoWidget : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    explicit LoginInfoWidget(QWidget* parent = nullptr);

    bool IsAccepted() const { return m_bAccepted; }
    QString GetUserName() const { return m_strUserName; }
    QString GetPassword() const { return m_strPassword; }

public slots:
    void OnOKClicked();

private:
    Ui::LoginInfoWidget ui;
    bool m_bAccepted = false;
    QString m_strUserName;
    QString m_strPassword;
};
