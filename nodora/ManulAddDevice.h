#pragma once

// The dialog in which the operator enters a device by hand (add mode) or
// changes a listed one (modify mode). Every input is checked before anything
// is sent; the page's table changes only when the service publishes the
// added or updated record.

#include <formkit/dialogs/NxCustomDialog.h>
#include <services/devicemgr/OrgRecords.h>

#include <vector>

class QComboBox;
class QIpAddrEdit;
class QWidget;
class WLabel;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}
namespace NXGUI {
class NxLineEdit;
}

namespace Ui {
struct ManulAddDevice {
    WLabel* lblTitle;
    NXGUI::NxLineEdit* editDevName;
    WLabel* lblDevType;
    QComboBox* cmbDevType;
    WLabel* labIPaddress;
    QIpAddrEdit* editTxtIP;
    WLabel* lblPort;
    NXGUI::NxLineEdit* editDevPort;
    QWidget* widget_10;
    WLabel* lblUser;
    NXGUI::NxLineEdit* editUserName;
    QWidget* widget_11;
    WLabel* lblPsw;
    NXGUI::NxLineEdit* editPassWord;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};
} // namespace Ui

class ManulAddDevice : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    // Mode values of SetDialogMode.
    enum {
        ModeAdd = 0,
        ModeModify = 1
    };
    // The title's length limit, in units: an ideograph counts 3, anything else 1.
    static constexpr int kTitleUnits = 32;

    ManulAddDevice(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr, QWidget* parent = nullptr);

    void SetDialogMode(qint64 iUniqueID, int mode, const DeviceMgr::tagOrgDevice& record);
    // The device's stored password could not be read (`why`): the password
    // field asks for it once the dialog shows, and nothing is saved without it.
    void AskForPassword(const QString& why);

    // The title cut at the first character that brings it above kTitleUnits.
    static QString CutTitle(const QString& title);
    // 0 none, 1 the title is taken, 2 the address and port are taken (by a
    // record other than the one with uniqueId).
    static int FindDuplicate(const QString& title, const QString& address, unsigned int port, qint64 uniqueId,
                             const std::vector<DeviceMgr::tagOrgDevice>& devices);

public slots:
    void OnBtnAddClicked();
    void OnEditChanged(QString strInput);
    void OnEditIPChanged(QString strInput);
    void OnEditPortChanged(QString strInput);
    void OnEditUserChanged(QString strInput);
    void OnCurrentIndexChanged(int index);

private:
    int ApplyDevice();
    bool CheckInput();
    void MarkField(NXGUI::NxLineEdit* field, const QString& text);
    static void HideHintOnInput(NXGUI::NxLineEdit* field, const QString& text);
    // What the address field stands for: the stored address behind "Local".
    QString AddressText() const;

    Ui::ManulAddDevice ui;
    qint64 m_iUniqueID = -1;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr;
    QString m_strOldIP;
    QString m_strOldName;
    int m_nOldKind = 0;
    QString m_strOldPort;
    QString m_strOldUser;
    QString m_strOldPassword;
    bool m_bLocalAddress = false;
};
