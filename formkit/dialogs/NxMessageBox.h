/*
 * Declares a modal message box that can be built directly or, more simply, asked through the
 * static Show functions, which block until it is answered. Buttons are requested as combined
 * flags, and the one pressed comes back as a single value, through the return value, the signal
 * and recordedResult(). The widgets sit behind a private class, reached by private slots that moc
 * connects through d_func().
 */
#pragma once

#include <formkit/FormkitExport.h>
#include <formkit/dialogs/NxDialog.h>

#include <QPixmap>

class QLabel;

namespace NXGUI {

// Defined in the source file only, so its members can change without rebuilding the users of this
// header.
class NxMessageBoxPrivate;

// The system's modal message box: icon, word-wrapped text and a row of buttons.
class FORMKIT_EXPORT NxMessageBox : public NxDialog {
    Q_OBJECT
public:
    // Each value is a single bit of its own, so buttons can be combined in one flags value and
    // tested separately.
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

    // A change the disk refused: "<what> could not be saved: <reason>" with the
    // warning icon and one OK button, as the kit's other notices read.
    static StandardButton ShowNotSaved(QWidget* parent, const QString& title, const QString& what,
                                       const QString& reason);

    // "./Skin/<skin version>/NxGui/MessageBox/<picture>" for an icon type.
    static QString IconPath(int iconType);

    // The value recorded by the last button pressed (0 until one is).
    int recordedResult() const;
    // Both labels belong to the box; the pointers are good only while it lives.
    QLabel* textLabel() const;
    QLabel* iconLabel() const;

signals:
    // Emitted after accept() or reject() has run, so a slot finds the dialog already ended.
    void SignalButtonClicked(NXGUI::NxMessageBox::StandardButton enumButton);

private:
    // The size is the least one: a longer text makes the box grow from it.
    static StandardButton showBox(QWidget* parent, int iconType, const QString& title, const QString& text,
                                  StandardButtons buttons, const QString& okText, const QString& cancelText,
                                  const QSize& size);

    NxMessageBoxPrivate* d_func();
    const NxMessageBoxPrivate* d_func() const;

    // Owned by the box and deleted in its destructor.
    NxMessageBoxPrivate* d_ptr;
    friend class NxMessageBoxPrivate;

    // The moc code for these calls into NxMessageBoxPrivate and needs its full definition, which
    // is why the source file includes the moc output at its end.
    Q_PRIVATE_SLOT(d_func(), void OnButtonOkClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonYesClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonCancelClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonNoClicked())
    Q_PRIVATE_SLOT(d_func(), void OnButtonCloseClicked())
};

} // namespace NXGUI

// Lets Yes | No give StandardButtons; without it the result would be an int, which does not
// convert to the flags type.
Q_DECLARE_OPERATORS_FOR_FLAGS(NXGUI::NxMessageBox::StandardButtons)
