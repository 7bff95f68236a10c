/*
 * Builds modal message boxes and returns the button the operator pressed. The static Show
 * functions all pass an icon, texts, buttons and a least size to showBox, which creates a box,
 * sets its icon, sizes it with fittingSize, runs exec() and turns the recorded value into the
 * answer. The widgets and the recorded result live in NxMessageBoxPrivate, whose slots are
 * connected to the buttons. Sizing works by laying the unshown box out at trial sizes and reading
 * the geometry back, so text and icon have to be in place before it starts.
 */
#include <formkit/dialogs/NxMessageBox.h>

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/inputs/NxPushButton.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace NXGUI {

namespace {

// Room kept above and below the text, between the title bar and the buttons:
// the least that keeps a box at its asked size (a one-line text has a little
// more there), and what a box grown for a longer text gives it.
const int kTextGap = 6;
const int kGrownTextGap = 12;

// Lays a widget out at its current size although it is not shown yet, so that
// its parts have their sizes.
void layOutHidden(QWidget* widget)
{
    // The parent's layout runs before the children's, because it gives the children the sizes
    // their own layouts then divide up.
    if (QLayout* layout = widget->layout()) {
        // activate() does nothing on a layout that still counts as activated, so its cached state
        // is dropped first.
        layout->invalidate();
        layout->activate();
    }
    for (QObject* child : widget->children()) {
        // children() also holds layouts and other plain objects, which the cast filters out. A
        // child that is a window has a geometry of its own and is left alone.
        auto* part = qobject_cast<QWidget*>(child);
        if (part && !part->isWindow())
            layOutHidden(part);
    }
}

} // namespace

// Holds the box's parts and its result. The pointers to labels and row are borrowed: the widget
// tree of q_ptr owns them and destroys them.
class NxMessageBoxPrivate {
public:
    explicit NxMessageBoxPrivate(NxMessageBox* q) : q_ptr(q) {}

    void buildBody();
    void buildStandardRow(NxMessageBox::StandardButtons buttons);
    void buildCustomRow(NxMessageBox::StandardButtons buttons, const QString& okText, const QString& cancelText);
    NxPushButton* addButton(const QString& text, const char* objectName, bool accepts, const char* recorder);
    QSize fittingSize(const QSize& least) const;
    int roomAroundText(const QSize& size) const;
    int longestWordWidth() const;

    // Stores the value before emitting, so a slot on the signal that asks recordedResult() already
    // gets the new button.
    void record(NxMessageBox::StandardButton button)
    {
        result = button;
        emit q_ptr->SignalButtonClicked(button);
    }
    void OnButtonOkClicked() { record(NxMessageBox::Ok); }
    void OnButtonYesClicked() { record(NxMessageBox::Yes); }
    void OnButtonCancelClicked() { record(NxMessageBox::Cancel); }
    void OnButtonNoClicked() { record(NxMessageBox::No); }
    void OnButtonCloseClicked() { record(NxMessageBox::Close); }

    NxMessageBox* q_ptr;
    QLabel* textLabel = nullptr;
    QLabel* iconLabel = nullptr;
    QHBoxLayout* buttonRow = nullptr;
    int result = 0;
    QPixmap icon;
};

// Stacks spacer, icon and text row, spacer, button row. The two expanding spacers keep the text
// row centred in the spare height, and roomAroundText finds them by their positions 0 and 2, so an
// item inserted here changes what it measures.
void NxMessageBoxPrivate::buildBody()
{
    iconLabel = new QLabel();
    iconLabel->setObjectName(QStringLiteral("msgbox_icon_label"));
    iconLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    iconLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    textLabel = new QLabel();
    textLabel->setObjectName(QStringLiteral("msgbox_label"));
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textLabel->setWordWrap(true);
    textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* contentRow = new QHBoxLayout();
    contentRow->setContentsMargins(15, 0, 0, 0);
    contentRow->setSpacing(15);
    contentRow->addWidget(iconLabel);
    contentRow->addWidget(textLabel);

    buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(0, 0, 30, 20);
    buttonRow->setSpacing(10);
    // Takes up the spare width on the left, so buttons added later gather at the right edge.
    buttonRow->addItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The labels were made without a parent; adding their row to this installed layout makes them
    // children of the central widget.
    auto* body = new QVBoxLayout(q_ptr->GetCentralWidget());
    body->setContentsMargins(0, 0, 5, 0);
    body->setSpacing(0);
    body->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    body->addLayout(contentRow);
    body->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    body->addLayout(buttonRow);

    result = 0;
}

// Adds one button at the right end of the row and wires it to the box. The recorder is a SLOT()
// string looked up at run time, so it must match a private slot declared in the header; a misspelt
// one still compiles but fails to connect.
NxPushButton* NxMessageBoxPrivate::addButton(const QString& text, const char* objectName, bool accepts,
                                             const char* recorder)
{
    auto* button = new NxPushButton(text);
    if (objectName)
        button->setObjectName(QString::fromLatin1(objectName));
    // Ending first, recording second: exec() returns only after both ran.
    if (accepts)
        QObject::connect(button, SIGNAL(clicked()), q_ptr, SLOT(accept()));
    else
        QObject::connect(button, SIGNAL(clicked()), q_ptr, SLOT(reject()));
    // Slots in one thread run in the order they were connected, so this connection has to stay
    // after the one that ends the dialog.
    QObject::connect(button, SIGNAL(clicked()), q_ptr, recorder);
    buttonRow->addWidget(button);
    return button;
}

// Makes a button for each flag, with the accepting one of a pair first. Every setFocus() takes the
// focus from the one before, so the last call decides: Ok with Cancel leaves it on OK, Ok with
// Close on Close.
void NxMessageBoxPrivate::buildStandardRow(NxMessageBox::StandardButtons flags)
{
    const bool ok = flags & NxMessageBox::Ok, cancel = flags & NxMessageBox::Cancel;
    const bool yes = flags & NxMessageBox::Yes, no = flags & NxMessageBox::No;
    if (ok && cancel) {
        NxPushButton* okButton = addButton(NxMessageBox::tr("OK"), "MsgBtnOk", true, SLOT(OnButtonOkClicked()));
        addButton(NxMessageBox::tr("Cancel"), "MsgBtnCancel", false, SLOT(OnButtonCancelClicked()));
        okButton->setFocus();
    }
    if (ok && !cancel)
        addButton(NxMessageBox::tr("OK"), "MsgBtnOk", true, SLOT(OnButtonOkClicked()))->setFocus();
    if (cancel && !ok)
        addButton(NxMessageBox::tr("Cancel"), "MsgBtnCancel", false, SLOT(OnButtonCancelClicked()))->setFocus();
    if (yes && no) {
        NxPushButton* yesButton = addButton(NxMessageBox::tr("Yes"), "MsgBtnOk", true, SLOT(OnButtonYesClicked()));
        addButton(NxMessageBox::tr("No"), "MsgBtnCancel", false, SLOT(OnButtonNoClicked()));
        yesButton->setFocus();
    }
    if (yes && !no)
        addButton(NxMessageBox::tr("Yes"), "MsgBtnOk", true, SLOT(OnButtonYesClicked()))->setFocus();
    if (no && !yes)
        addButton(NxMessageBox::tr("No"), "MsgBtnCancel", false, SLOT(OnButtonNoClicked()))->setFocus();
    // Close rejects like Cancel but records its own value, and it carries no object name.
    if (flags & NxMessageBox::Close)
        addButton(NxMessageBox::tr("Close"), nullptr, false, SLOT(OnButtonCloseClicked()))->setFocus();
    q_ptr->update();
}

// Chosen when the caller gave at least one text of its own; an empty text falls back to the
// standard word. The recorded values are Ok and Cancel here even for Yes and No flags: Yes with No
// and the texts "Delete" and "" shows Delete and No, and pressing Delete records Ok.
void NxMessageBoxPrivate::buildCustomRow(NxMessageBox::StandardButtons flags, const QString& okText,
                                         const QString& cancelText)
{
    if (flags & (NxMessageBox::Ok | NxMessageBox::Yes)) {
        QString text = NxMessageBox::tr("OK");
        if (flags & NxMessageBox::Yes)
            text = NxMessageBox::tr("Yes");
        if (!okText.isEmpty())
            text = okText;
        addButton(text, "MsgBtnOk", true, SLOT(OnButtonOkClicked()))->setFocus();
    }
    if (flags & (NxMessageBox::Cancel | NxMessageBox::No)) {
        QString text = NxMessageBox::tr("Cancel");
        if (flags & NxMessageBox::No)
            text = NxMessageBox::tr("No");
        if (!cancelText.isEmpty())
            text = cancelText;
        addButton(text, "MsgBtnCancel", false, SLOT(OnButtonCancelClicked()));
    }
    q_ptr->update();
}

// The width of the text's widest piece that word wrap cannot break.
int NxMessageBoxPrivate::longestWordWidth() const
{
    QTextLayout layout(textLabel->text(), textLabel->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    // At no width at all, every line holds one piece.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Zero width forces a break at each place word wrap allows, and naturalTextWidth() still
        // reports the full width of the piece that stuck out.
        line.setLineWidth(0);
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounded up, since a label even a fraction of a pixel too narrow could not hold the piece.
    return qCeil(widest);
}

// Lays the box out at that size: the room left between its text's lines and
// the title bar above or the buttons below, or -1 when the text does not get
// the height its lines need.
int NxMessageBoxPrivate::roomAroundText(const QSize& size) const
{
    // This really resizes the box and leaves it so; the callers rely on the label's geometry from
    // the latest trial.
    q_ptr->resize(size);
    layOutHidden(q_ptr);
    const int needed = textLabel->heightForWidth(textLabel->width());
    if (textLabel->height() < needed)
        return -1;
    // Items 0 and 2 are the spacers from buildBody. With spacers of 4 and 5 pixels and a label 40
    // high whose lines need 30, the room is 4 + 5 = 9.
    const QLayout* body = q_ptr->GetCentralWidget()->layout();
    // The label centres its lines in its height.
    return qMin(body->itemAt(0)->geometry().height(), body->itemAt(2)->geometry().height()) +
           (textLabel->height() - needed) / 2;
}

// The size a Show function gives its box: the one asked for while the text
// fits it; else as wide as its widest word needs and then wider (up to twice
// the asked width) until the text takes at most three lines, then as tall as
// the text needs with room above and below it; never beyond the screen.
QSize NxMessageBoxPrivate::fittingSize(const QSize& least) const
{
    // The style sheet's font, which the text is measured in.
    q_ptr->ensurePolished();
    textLabel->ensurePolished();
    if (roomAroundText(least) >= kTextGap)
        return least;
    const QWidget* over = q_ptr->parentWidget();
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    // Expanded to the least size so that the upper bound below cannot fall under the lower one,
    // even on a screen smaller than the asked box.
    const QSize most = screen ? screen->availableGeometry().size().expandedTo(least) : QSize(4096, 4096);
    // Margins, spacing and icon beside the text, read from the layout that roomAroundText(least)
    // has just made. It is taken as constant while the width grows.
    const int besideText = q_ptr->width() - textLabel->width();
    const int threeLines = 3 * QFontMetrics(textLabel->font()).lineSpacing() + 2;
    // For a least width of 300, 100 pixels beside the text and a widest word of 260, this starts
    // at 360; the loop below may then go on to 600 in steps of 30.
    QSize size(qBound(least.width(), longestWordWidth() + besideText, most.width()), least.height());
    const int widest = qMin(most.width(), qMax(size.width(), 2 * least.width()));
    const int step = qMax(1, least.width() / 10);
    // Ends even when the text never fits in three lines, because the step is at least one pixel
    // and the width stops at widest.
    while (size.width() < widest && textLabel->heightForWidth(size.width() - besideText) > threeLines)
        size.setWidth(qMin(widest, size.width() + step));
    // Taller by what the lines lack, then by a few pixels until the room is there.
    if (roomAroundText(size) < 0)
        size.setHeight(size.height() + textLabel->heightForWidth(textLabel->width()) - textLabel->height());
    // Each pass lays the box out again at the new height. At the screen's height it stops,
    // whatever room there is by then.
    while (size.height() < most.height() && roomAroundText(size) < kGrownTextGap)
        size.setHeight(qMin(most.height(), size.height() + 2));
    return size;
}

// Makes a box without text or buttons, with the body's labels and button row ready to be filled.
NxMessageBox::NxMessageBox(QWidget* parent) : NxDialog(parent), d_ptr(new NxMessageBoxPrivate(this))
{
    d_ptr->buildBody();
    hideLine();
}

// One non-empty button text is enough to choose the custom row, which also changes the values
// recorded. With no button flags the row stays empty.
NxMessageBox::NxMessageBox(const QString& title, const QString& text, StandardButtons buttons, QWidget* parent,
                           NxDialog::DialogFlags, const QString& okText, const QString& cancelText)
    : NxDialog(parent, NxDialog::CloseButtonHint), d_ptr(new NxMessageBoxPrivate(this))
{
    NxMessageBoxPrivate* d = d_ptr;
    d->buildBody();
    SetTitle(title);
    SetTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d->textLabel->setText(text);
    if (buttons) {
        if (okText.isEmpty() && cancelText.isEmpty())
            d->buildStandardRow(buttons);
        else
            d->buildCustomRow(buttons, okText, cancelText);
    }
    hideLine();
}

// Offers the standard button texts only. A null icon leaves the icon label empty.
NxMessageBox::NxMessageBox(QPixmap icon, const QString& title, const QString& text, StandardButtons buttons,
                           QWidget* parent, NxDialog::DialogFlags)
    : NxDialog(parent, NxDialog::CloseButtonHint), d_ptr(new NxMessageBoxPrivate(this))
{
    NxMessageBoxPrivate* d = d_ptr;
    d->buildBody();
    SetTitle(title);
    SetTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d->textLabel->setText(text);
    if (buttons)
        d->buildStandardRow(buttons);
    if (!icon.isNull())
        d->iconLabel->setPixmap(icon);
    hideLine();
}

// Frees only the private part. The child widgets go later, in the base class destructor, so
// nothing that runs during their destruction may use d_ptr.
NxMessageBox::~NxMessageBox()
{
    delete d_ptr;
}

NxMessageBoxPrivate* NxMessageBox::d_func()
{
    return d_ptr;
}

const NxMessageBoxPrivate* NxMessageBox::d_func() const
{
    return d_ptr;
}

// A null pixmap, which is also what a picture file that cannot be loaded gives, leaves the picture
// already shown in place.
void NxMessageBox::SetIconImage(const QPixmap& pixmap)
{
    d_ptr->icon = pixmap;
    if (!pixmap.isNull())
        d_ptr->iconLabel->setPixmap(pixmap);
}

int NxMessageBox::recordedResult() const
{
    return d_ptr->result;
}

QLabel* NxMessageBox::textLabel() const
{
    return d_ptr->textLabel;
}

QLabel* NxMessageBox::iconLabel() const
{
    return d_ptr->iconLabel;
}

// An unknown type gets the warning picture. The path is relative, so it is resolved against the
// process's working directory.
QString NxMessageBox::IconPath(int iconType)
{
    const char* name = "Warning.png";
    switch (iconType) {
    case Prompt:
        name = "Prompt.png";
        break;
    case Error:
        name = "Error.png";
        break;
    case Question:
        name = "Question.png";
        break;
    case Success:
        name = "Success.png";
        break;
    default:
        break;
    }
    return QStringLiteral("./Skin/%1/NxGui/MessageBox/").arg(GetSkinVersion(), 0, QLatin1Char(' ')) +
           QString::fromLatin1(name);
}

// Runs one box to its end and returns what was pressed, or 0, which is no enumerator, when it
// ended without a button and exec() did not return -1.
NxMessageBox::StandardButton NxMessageBox::showBox(QWidget* parent, int iconType, const QString& title,
                                                   const QString& text, StandardButtons buttons, const QString& okText,
                                                   const QString& cancelText, const QSize& size)
{
    // On the heap and guarded: the caller's other slots keep running while the box
    // waits, and one of them may delete the parent, which takes the box along.
    QPointer<NxMessageBox> box =
        new NxMessageBox(title, text, buttons, parent, NxDialog::CloseButtonHint, okText, cancelText);
    // The icon takes width from the text, so it has to be set before the size is worked out.
    box->SetIconImage(QPixmap(IconPath(iconType)));
    box->resize(box->d_ptr->fittingSize(size));
    // A button pressed just before the box died still counts.
    int pressed = 0;
    // Keeps a copy outside the box, since the private result dies with it. The captured local
    // outlives every emission, as the box only runs inside the exec() below.
    QObject::connect(box.data(), &NxMessageBox::SignalButtonClicked, box.data(),
                     [&pressed](StandardButton button) { pressed = button; });
    const int ran = box->exec();
    // The guard is null when the box was destroyed while it waited; from here on neither its
    // result nor a delete may be touched.
    if (!box)
        return StandardButton(pressed);
    // Read before the delete, which frees the private part.
    const int result = box->d_ptr->result;
    delete box.data();
    // A run that reports -1 counts as Cancel, whatever was recorded.
    if (ran == -1)
        return Cancel;
    return StandardButton(result);
}

// Has a single button, labelled Yes, so a press returns Yes and not Ok.
NxMessageBox::StandardButton NxMessageBox::ShowInformation(QWidget* parent, const QString& title, const QString& text)
{
    return showBox(parent, Prompt, title, text, Yes, QString(), QString(), QSize(300, 164));
}

NxMessageBox::StandardButton NxMessageBox::ShowWarning(QWidget* parent, const QString& title, const QString& text)
{
    return showBox(parent, Warning, title, text, Yes, QString(), QString(), QSize(300, 164));
}

NxMessageBox::StandardButton NxMessageBox::ShowError(QWidget* parent, const QString& title, const QString& text)
{
    return showBox(parent, Error, title, text, Yes, QString(), QString(), QSize(300, 164));
}

// Yes comes first and has the focus. Test the answer for equality with Yes, since a box closed
// without a button gives neither value.
NxMessageBox::StandardButton NxMessageBox::ShowQuestion(QWidget* parent, const QString& title, const QString& text)
{
    return showBox(parent, Question, title, text, Yes | No, QString(), QString(), QSize(300, 164));
}

NxMessageBox::StandardButton NxMessageBox::ShowSuccess(QWidget* parent, const QString& title, const QString& text)
{
    return showBox(parent, Success, title, text, Yes, QString(), QString(), QSize(300, 164));
}

// Starts from a smaller box than the other Show functions: a long text may widen it from 230 to
// 460 pixels, in steps of 23.
NxMessageBox::StandardButton NxMessageBox::ShowInformation(QWidget* parent, const QString& title, const QString& text,
                                                           StandardButtons buttons)
{
    return showBox(parent, Warning, title, text, buttons, QString(), QString(), QSize(230, 125));
}

// Once either text is given, compare the answer with Ok and Cancel, even if Yes and No were asked
// for.
NxMessageBox::StandardButton NxMessageBox::ShowInformation(QWidget* parent, IconType icon, const QString& title,
                                                           const QString& text, StandardButtons buttons,
                                                           const QString& okText, const QString& cancelText)
{
    return showBox(parent, int(icon), title, text, buttons, okText, cancelText, QSize(300, 164));
}

NxMessageBox::StandardButton NxMessageBox::ShowNotSaved(QWidget* parent, const QString& title, const QString& what,
                                                        const QString& reason)
{
    return showBox(parent, Warning, title, NotSavedText(what, reason), Ok, QString(), QString(), QSize(300, 164));
}

} // namespace NXGUI

#include "moc_NxMessageBox.cpp"
