#pragma once

#include <formkit/FormkitExport.h>
#include <formkit/dialogs/NxDialog.h>

#include <QPixmap>

class QLabel;

namespace NXGUI {

class NxMessageBox;
class NxMessageBoxPrivate;

// What a message box is about to ask, handed to the capture before the box runs.
struct FORMKIT_EXPORT NxMessageBoxRequest {
    const NxMessageBox* box = nullptr;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    int buttons = 0;
    QString okText;
    QString cancelText;
    // File name of the picture a Show function chose ("Warning.png", ...), empty otherwise.
    QString iconName;
    // Object names and texts of the buttons, in row order.
    QStringList buttonNames;
    QStringList buttonTexts;
};

// Sees every message box before it runs. Returning true answers the box with
// *answer without showing it (a test stands in for the operator); false lets it
// run as usual (a recorder). The product installs none.
class FORMKIT_EXPORT NxMessageBoxCapture {
public:
    virtual ~NxMessageBoxCapture();
    virtual bool OnMessageBox(const NxMessageBoxRequest& request, int* answer) = 0;
};

// The system's modal message box: icon, word-wrapped text and a row of buttons.
class FORMKIT_EXPORT NxMessageBox : public NxDialog {
    Q_OBJECT
public:
    enum StandardButton {
        Ok = 0x400,
        Cancel = 0x2000,
        Yes = 0x4000,
        No = 0x10000,
        Close = 0x200000
    };
    Q_DECLARE_FLAGS(StandardButtons, StandardButton)
    enum IconType {
        Warning = 0,
        Prompt = 1,
        Error = 2,
        Question = 3,
        Success = 4
    };

    explicit NxMessageBox(QWidget* parent = nullptr);
    NxMessageBox(const QString& title, const QString& text, StandardButtons buttons, QWidget* parent = nullptr,
                 NxDialog::DialogFlags flags = NxDialog::DialogFlags(), const QString& okText = QString(),
                 const QString& cancelText = QString());
    NxMessageBox(QPixmap icon, const QString& title, const QString& text, StandardButtons buttons,
                 QWidget* parent = nullptr, NxDialog::DialogFlags flags = NxDialog::DialogFlags());
    ~NxMessageBox() override;

    void SetIconImage(const QPixmap& pixmap);

    static StandardButton ShowInformation(QWidget* parent, const QString& title, const QString& text);
    static StandardButton ShowWarning(QWidget* parent, const QString& title, const QString& text);
    static StandardButton ShowError(QWidget* parent, const QString& title, const QString& text);
    static StandardButton ShowQuestion(QWidget* parent, const QString& title, const QString& text);
    static StandardButton ShowSuccess(QWidget* parent, const QString& title, const QString& text);
    static StandardButton ShowInformation(QWidget* parent, const QString& title, const QString& text,
                                          StandardButtons buttons);
    static StandardButton ShowInformation(QWidget* parent, IconType icon, const QString& title, const QString& text,
                                          StandardButtons buttons, const QString& okText, const QString& cancelText);

    // Installs (or, with null, removes) the process-wide capture; the caller keeps ownership.
    static void SetCapture(NxMessageBoxCapture* capture);
    static NxMessageBoxCapture* Capture();
    // "./Skin/<skin version>/NxGui/MessageBox/<picture>" for an icon type.
    static QString IconPath(int iconType);

    // The value recorded by the last button pressed (0 until one is).
    int recordedResult() const;
    QLabel* textLabel() const;
    QLabel* iconLabel() const;

    // Runs the box modally, unless the capture answers it.
    int exec() override;

signals:
    void SignalButtonClicked(NXGUI::NxMessageBox::StandardButton enumButton);

private:
    static StandardButton showBox(QWidget* parent, int iconType, const QString& title, const QString& text,
                                  StandardButtons buttons, const QString& okText, const QString& cancelText,
                                  const QSize& size);

    NxMessageBoxPrivate* d_func();
    const NxMessageBoxPrivate* d_func() const;

    NxMessageBoxPrivate* d_ptr;
    friend class NxMessageBoxPrivate;

    Q_PRIVATE_SLOT(d_func(), void OnButtonOkClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonYesClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonCancelClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonNoClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonCloseClicked())
};

} // namespace NXGUI

Q_DECLARE_OPERATORS_FOR_FLAGS(NXGUI::NxMessageBox::StandardButtons)
