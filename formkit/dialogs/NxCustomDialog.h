#pragma once

#include <formkit/FormkitExport.h>
#include <formkit/dialogs/NxDialog.h>

class QPushButton;

namespace NXGUI {

class NxCustomDialogPrivate;

// A frameless dialog whose content area holds the caller's widget above a separator
// and a bar of up to three buttons. OK and Other only signal; Cancel signals and rejects.
class FORMKIT_EXPORT NxCustomDialog : public NxDialog {
    Q_OBJECT
public:
    // Not the message box's values: here 0x2000 is "Other".
    enum StandardButton {
        Ok = 0x400,
        Other = 0x2000,
        Cancel = 0x400000
    };
    Q_DECLARE_FLAGS(StandardButtons, StandardButton)

    explicit NxCustomDialog(StandardButtons buttons = StandardButtons(), QWidget* parent = nullptr,
                            NxDialog::DialogFlags flags = NxDialog::DialogFlags());
    ~NxCustomDialog() override;

    void SetButtonText(StandardButtons buttons, QString text);
    void SetButtonEnable(StandardButtons buttons, bool enable);
    void SetButtonVisible(StandardButtons buttons, bool visible);
    // The button of the bar, null when the dialog was built without it.
    QPushButton* Button(StandardButton button) const;
    void AddCentralWidget(QWidget* widget);
    QWidget* GetAddedCentralWidget();
    QWidget* GetCentralWidget() const;

signals:
    void SignalOkButtonClicked();
    void SignalCancelButtonClicked();
    void SignalOtherButtonClicked();

private:
    NxCustomDialogPrivate* d_func();
    const NxCustomDialogPrivate* d_func() const;

    NxCustomDialogPrivate* d_ptr;
    friend class NxCustomDialogPrivate;

    Q_PRIVATE_SLOT(d_func(), void OnButtonOtherClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonOkClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonCancelClicked())
};

} // namespace NXGUI

Q_DECLARE_OPERATORS_FOR_FLAGS(NXGUI::NxCustomDialog::StandardButtons)
