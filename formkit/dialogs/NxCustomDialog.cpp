/*
 * Builds the dialog's column of content frame, separator and button bar, and routes clicks to
 * signals. The widget pointers and click handlers live in NxCustomDialogPrivate. The setters reach
 * the buttons through its buttonsFor(), so naming a button that was not built has no effect.
 */
#include <formkit/dialogs/NxCustomDialog.h>

#include <formkit/base/NxSetting.h>
#include <formkit/inputs/NxPushButton.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace NXGUI {

// Must be a complete type before the moc include at the end, because the generated slot code calls
// these handlers through d_func().
class NxCustomDialogPrivate {
public:
    explicit NxCustomDialogPrivate(NxCustomDialog* q) : q_ptr(q) {}

    void OnButtonOtherClicked() { emit q_ptr->SignalOtherButtonClicked(); }
    void OnButtonOkClicked() { emit q_ptr->SignalOkButtonClicked(); }
    void OnButtonCancelClicked()
    {
        // Directly connected listeners run before the dialog closes; they must not delete it, as
        // reject() is still called on it.
        emit q_ptr->SignalCancelButtonClicked();
        q_ptr->reject();
    }

    // Existing buttons named by the flags, in the order Cancel, OK, Other.
    QList<QPushButton*> buttonsFor(NxCustomDialog::StandardButtons flags) const
    {
        // Ok | Cancel is 0x400400; on a dialog built with Ok alone the list holds just okButton.
        QList<QPushButton*> list;
        if ((flags & NxCustomDialog::Cancel) && cancelButton)
            list.append(cancelButton);
        if ((flags & NxCustomDialog::Ok) && okButton)
            list.append(okButton);
        if ((flags & NxCustomDialog::Other) && otherButton)
            list.append(otherButton);
        return list;
    }

    NxCustomDialog* q_ptr;
    QFrame* contentFrame = nullptr;
    QWidget* addedWidget = nullptr;
    NxSubPushButton* cancelButton = nullptr;
    NxPushButton* okButton = nullptr;
    NxSubPushButton* otherButton = nullptr;
};

NxCustomDialog::NxCustomDialog(StandardButtons buttons, QWidget* parent, NxDialog::DialogFlags flags)
    : NxDialog(parent, flags), d_ptr(new NxCustomDialogPrivate(this))
{
    NxCustomDialogPrivate* d = d_ptr;
    auto* vertical = new QVBoxLayout();
    d->contentFrame = new QFrame();
    d->contentFrame->setObjectName(QStringLiteral("CentralFrame"));
    vertical->addWidget(d->contentFrame);

    if (buttons & (Other | Ok | Cancel)) {
        auto* line = new QFrame();
        line->setObjectName(QStringLiteral("line"));
        // The skin is read once, here, so the line keeps its colour if the setting changes later.
        // Every value but Dark gets the lighter grey.
        const QString skin = NxSetting::GetInstance()
                                 ->ReadValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"), QString())
                                 .toString();
        line->setStyleSheet(skin == QLatin1String("Dark") ? QStringLiteral("color:#626262;")
                                                          : QStringLiteral("color:#e3e3e3;"));
        line->setFrameShadow(QFrame::Plain);
        line->setFrameShape(QFrame::HLine);
        vertical->addWidget(line);
    }

    auto* bar = new QHBoxLayout();
    bar->addStretch(0);
    if (buttons & Other) {
        d->otherButton = new NxSubPushButton(tr("Other"));
        d->otherButton->setObjectName(QStringLiteral("OtherButton"));
        // Connected by name, since slots declared with Q_PRIVATE_SLOT are not member functions of
        // the dialog. A handler's name must match this string, and a mismatch shows up only at run
        // time.
        connect(d->otherButton, SIGNAL(clicked()), this, SLOT(OnButtonOtherClicked()));
        bar->addWidget(d->otherButton);
    }
    if (buttons & Ok) {
        d->okButton = new NxPushButton(tr("OK"));
        d->okButton->setObjectName(QStringLiteral("OkButton"));
        connect(d->okButton, SIGNAL(clicked()), this, SLOT(OnButtonOkClicked()));
        bar->addWidget(d->okButton);
    }
    if (buttons & Cancel) {
        d->cancelButton = new NxSubPushButton(tr("Cancel"));
        d->cancelButton->setObjectName(QStringLiteral("CancelButton"));
        connect(d->cancelButton, SIGNAL(clicked()), this, SLOT(OnButtonCancelClicked()));
        bar->addWidget(d->cancelButton);
    }
    bar->setSpacing(10);
    bar->setContentsMargins(40, 8, 19, 12);
    vertical->addLayout(bar);
    vertical->setContentsMargins(0, 0, 0, 0);
    // The qualifier matters: this class's own GetCentralWidget() returns contentFrame, which
    // already sits inside this layout. Setting the layout also gives the widgets above their
    // parent.
    NxDialog::GetCentralWidget()->setLayout(vertical);
    // Focus once the button belongs to the dialog, so the dialog opens with it.
    if (d->okButton)
        d->okButton->setFocus();
}

NxCustomDialog::~NxCustomDialog()
{
    // Frees only the private record; the widgets it points to belong to the widget tree.
    delete d_ptr;
}

NxCustomDialogPrivate* NxCustomDialog::d_func()
{
    return d_ptr;
}

const NxCustomDialogPrivate* NxCustomDialog::d_func() const
{
    return d_ptr;
}

void NxCustomDialog::SetButtonText(StandardButtons buttons, QString text)
{
    for (QPushButton* button : d_ptr->buttonsFor(buttons))
        button->setText(text);
}

void NxCustomDialog::SetButtonEnable(StandardButtons buttons, bool enable)
{
    for (QPushButton* button : d_ptr->buttonsFor(buttons))
        button->setEnabled(enable);
}

void NxCustomDialog::SetButtonVisible(StandardButtons buttons, bool visible)
{
    for (QPushButton* button : d_ptr->buttonsFor(buttons))
        button->setVisible(visible);
}

QPushButton* NxCustomDialog::Button(StandardButton button) const
{
    // One flag matches at most one button, so first() is the whole answer.
    const QList<QPushButton*> buttons = d_ptr->buttonsFor(button);
    return buttons.isEmpty() ? nullptr : buttons.first();
}

void NxCustomDialog::AddCentralWidget(QWidget* widget)
{
    if (!widget)
        return;
    // Constructing the layout with contentFrame installs it there, and addWidget() makes the frame
    // the widget's parent. A frame holds one layout, so call this once per dialog.
    auto* grid = new QGridLayout(d_ptr->contentFrame);
    grid->setContentsMargins(1, 0, 1, 0);
    grid->addWidget(widget);
    d_ptr->addedWidget = widget;
}

QWidget* NxCustomDialog::GetAddedCentralWidget()
{
    return d_ptr->addedWidget;
}

QWidget* NxCustomDialog::GetCentralWidget() const
{
    // This is the frame above the button bar, not the widget handed to AddCentralWidget().
    return d_ptr->contentFrame;
}

} // namespace NXGUI

#include "moc_NxCustomDialog.cpp"
