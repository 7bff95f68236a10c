#pragma once

#include <formkit/FormkitExport.h>

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <formkit/base/ShadowEffect.h>

namespace Ui {
class CDialogUI;
}

namespace NXGUI {

class NxDialogPrivate;
class NxDialogTitle;

// The base of the system's dialogs: a frameless QDialog that draws its own title
// bar, a line under it, a central frame for the caller's content and a drop shadow.
// It can be resized by its edges (remembering its size per name in DialogCfg.ini),
// shrinks and fades out when it closes, and every dialog inside exec() can be
// rejected at once with QuitExec().
class FORMKIT_EXPORT NxDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixBorderImage READ GetBorderImage WRITE SetBorderImage)
public:
    enum DialogFlag {
        CloseButtonHint = 0x1,
        MinimizeButtonHint = 0x2,
        MaximizeButtonHint = 0x4,
        MinMaxButtonsHint = MinimizeButtonHint | MaximizeButtonHint
    };
    Q_ENUM(DialogFlag)
    Q_DECLARE_FLAGS(DialogFlags, DialogFlag)

    explicit NxDialog(QWidget* parent = nullptr, DialogFlags flags = DialogFlags());
    NxDialog(QString name, QSize defaultSize, QWidget* parent, DialogFlags flags);
    ~NxDialog() override;

    void SetTitle(const QString& title);
    QString GetTitle() const;
    void SetTitleAlignment(Qt::Alignment alignment);
    void SetTitleHide(bool hide);
    void SetOpenDoubleClickTitle(bool enable);
    void InsertTitleWidget(QWidget* widget, int index);
    void AddCentralWidget(QWidget* widget);
    QWidget* GetCentralWidget() const;
    void SetSupportStretch(bool support);
    bool GetSupportStretch();
    void SetCloseAnimaEnable(bool enable);
    void SetWndMaxOrNormal();
    void moveToCenter();
    // Centred on that window (the main window, say), kept on its screen; on the
    // desktop when it is null.
    void moveToCenterOf(const QWidget* window);
    static void QuitExec();

    // Dialogs currently inside exec(), outermost first.
    static int RunningExecCount();
    NxDialogTitle* titleBar() const;
    ShadowEffect* shadow() const { return m_pShadow; }
    // True while the closing animation runs.
    bool isClosing() const;

    // Name of the file that keeps the remembered dialog sizes.
    static const char* const kDialogCfgFile;

public slots:
    virtual void OnCloseBtmClicked();
    int exec() override;

public:
    void setVisible(bool visible) override;

protected slots:
    void OnTurnMaximizeButtonTip();

protected:
    void hideLine();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QPixmap GetBorderImage() const;
    void SetBorderImage(const QPixmap& pixmap);

    NxDialogPrivate* d_func();
    const NxDialogPrivate* d_func() const;

    NxDialogPrivate* d_ptr;
    Ui::CDialogUI* ui;
    // The dialog owns its shadow; the guard covers a parent that deletes it first.
    QPointer<ShadowEffect> m_pShadow;

    friend class NxDialogPrivate;

    Q_PRIVATE_SLOT(d_func(), void OnSizeStatusChanged())
    Q_PRIVATE_SLOT(d_func(), void OnDoneAnimaFinished())
    Q_PRIVATE_SLOT(d_func(), void OnStartTitleStretch(int, QPoint))
    Q_PRIVATE_SLOT(d_func(), void OnTitleStretching(QPoint))
    Q_PRIVATE_SLOT(d_func(), void OnEndTitleStretch())
};

} // namespace NXGUI

Q_DECLARE_OPERATORS_FOR_FLAGS(NXGUI::NxDialog::DialogFlags)
