/*
 * Runs a frameless dialog: its edge resizing, its shrinking close and the list of dialogs now
 * inside exec(). The constructor builds the title bar and a two-page stack and wires the title
 * bar's signals to slots that run on NxDialogPrivate. Mouse events on the dialog and signals from
 * the title bar both fill the same edge code, press point and start geometry, which stretchStep()
 * turns into a new geometry. Closing goes through done(), which swaps in a snapshot and animates;
 * OnDoneAnimaFinished() then ends the dialog and puts back what was saved.
 */
#include <formkit/dialogs/NxDialog.h>

#include "NxDialogPrivate.h"
#include "ui_NxDialog.h"

#include <formkit/base/NxHelpers.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/base/WithdrawnFrame.h>
#include <formkit/dialogs/DialogFocus.h>
#include <formkit/dialogs/NxDialogFlash.h>
#include <formkit/dialogs/NxDialogTitle.h>

#include <QApplication>
#include <QBitmap>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>

namespace NXGUI {

const char* const NxDialog::kDialogCfgFile = "DialogCfg.ini";

namespace {

// Thickness in pixels of the strips along the edges that start a resize.
const int kZone = 4;
const int kTitleHeight = 45;
const int kGeometryAnimaMs = 200;
const int kOpacityAnimaMs = 170;

// Dialogs inside exec(), outermost first; GUI thread only.
QList<QPointer<NxDialog>>& runningDialogs()
{
    // Entries are QPointers, so one whose dialog has been deleted reads as null instead of
    // dangling; exec() sweeps those out.
    static QList<QPointer<NxDialog>> dialogs;
    return dialogs;
}

// Drops one entry at most, and does nothing when the dialog is not listed. The destructor can use
// it too, because the QPointer is cleared only later, by the base class destructors.
void removeFirstOccurrence(NxDialog* dialog)
{
    QList<QPointer<NxDialog>>& dialogs = runningDialogs();
    for (int i = 0; i < dialogs.size(); ++i) {
        if (dialogs[i].data() == dialog) {
            dialogs.removeAt(i);
            return;
        }
    }
}

// Without tracking, Qt sends move events only while a button is held, so the cursor could not
// change on hover. The search covers all descendants, but only those that exist at the time of the
// call.
void setTrackingRecursive(QWidget* widget, bool on)
{
    widget->setMouseTracking(on);
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children)
        child->setMouseTracking(on);
}

} // namespace

NxDialog::NxDialog(QWidget* parent, DialogFlags flags)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), d_ptr(new NxDialogPrivate(this)), ui(new Ui::CDialogUI)
{
    NxDialogPrivate* d = d_ptr;
    ui->setupUi(this);

    NxDialogTitle* title = ui->pDialogTitle;
    title->SetContentsMargins(20, 0, 20, 0);
    title->SetSpacing(1);
    title->SetTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->SetOpenDoubleClickEnable(false);
    // Added before the buttons, so widgets from InsertTitleWidget() sit between the title text and
    // the buttons.
    d->customTitleLayout = new QHBoxLayout();
    d->customTitleLayout->setSpacing(1);
    title->AddLayout(d->customTitleLayout);

    if (flags & MinimizeButtonHint) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("pMinBtn"));
        // The pointer's: Tab goes from field to field and to the dialog's buttons.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(tr("Minimize"));
        connect(button, &QToolButton::clicked, title, &NxBaseWindowTitle::OnShowMinimized);
        title->AddWidget(button);
    }
    if (flags & MaximizeButtonHint) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("pMaxBtn"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(tr("Maximize"));
        // Stays null without this flag, which is why OnSizeStatusChanged() and
        // OnTurnMaximizeButtonTip() test it first.
        d->maxButton = button;
        connect(button, &QToolButton::clicked, title, &NxBaseWindowTitle::OnShowMaxOrNormal);
        connect(button, &QToolButton::clicked, this, &NxDialog::OnTurnMaximizeButtonTip);
        title->AddWidget(button);
    }
    if (flags & CloseButtonHint) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("pCloseBtn"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(tr("Close"));
        connect(button, &QToolButton::clicked, this, &NxDialog::OnCloseBtmClicked);
        title->AddWidget(button);
    }

    // Two pages: the content, and the snapshot shown while the dialog shrinks away.
    ui->verticalLayout_2->removeWidget(ui->pBackgroundWidget);
    // A widget can hold only one layout, so the form's own must go before the stack is installed.
    // Deleting a layout leaves its widgets alive.
    delete ui->verticalLayout_2;
    ui->verticalLayout_2 = nullptr;
    // The content page is added first and so has index 0, which OnDoneAnimaFinished() relies on to
    // bring it back.
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    d->flash = new NxDialogFlash(this);
    stack->addWidget(ui->pBackgroundWidget);
    stack->addWidget(d->flash);
    stack->setCurrentWidget(ui->pBackgroundWidget);

    // These slots are declared with Q_PRIVATE_SLOT and exist only in the meta-object, so they have
    // to be connected by their text signatures, which must match the header.
    connect(title, SIGNAL(SignalWndSizeStatusChanged()), this, SLOT(OnSizeStatusChanged()));
    connect(title, SIGNAL(SignalStartTitleStretch(int, QPoint)), this, SLOT(OnStartTitleStretch(int, QPoint)));
    connect(title, SIGNAL(SignalTitleStretching(QPoint)), this, SLOT(OnTitleStretching(QPoint)));
    connect(title, SIGNAL(SignalEndTitleStretch()), this, SLOT(OnEndTitleStretch()));

    title->setFixedHeight(kTitleHeight);

    const QString skin = NxSetting::GetInstance()
                             ->ReadValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"), QString())
                             .toString();
    // Any other value, including a missing setting, gets the light line and the grey shadow.
    if (skin == QLatin1String("Dark")) {
        ui->line->setStyleSheet(QStringLiteral("QFrame#line{color:#626262;}"));
        m_pShadow = new ShadowEffect(
            QColor(0, 0, 0, 255), 5,
            ShadowEffect::Left | ShadowEffect::Top | ShadowEffect::Right | ShadowEffect::Bottom, false, 80);
    } else {
        ui->line->setStyleSheet(QStringLiteral("QFrame#line{color:#e3e3e3;}"));
        m_pShadow = new ShadowEffect(
            QColor(120, 120, 120, 255), 5,
            ShadowEffect::Left | ShadowEffect::Top | ShadowEffect::Right | ShadowEffect::Bottom, false, 80);
    }
    m_pShadow->attachWidget(this);
}

NxDialog::NxDialog(QString name, QSize defaultSize, QWidget* parent, DialogFlags flags) : NxDialog(parent, flags)
{
    // The name has to be set first, since restoreRememberedSize() looks the size up under it.
    d_ptr->name = name;
    d_ptr->restoreRememberedSize(defaultSize);
}

// Deletes what the dialog holds outside Qt's parent tree. The title bar, the pages and the buttons
// are child widgets, which the QWidget destructor deletes afterwards; deleting ui frees only the
// struct that points to them.
NxDialog::~NxDialog()
{
    delete m_pShadow.data();
    removeFirstOccurrence(this);
    delete ui;
    delete d_ptr;
}

NxDialogPrivate* NxDialog::d_func()
{
    return d_ptr;
}

const NxDialogPrivate* NxDialog::d_func() const
{
    return d_ptr;
}

NxDialogTitle* NxDialog::titleBar() const
{
    return ui->pDialogTitle;
}

// Turns false just before QDialog::done() runs, so handlers of finished(), accepted() or
// rejected() already see false.
bool NxDialog::isClosing() const
{
    return d_ptr->closing;
}

void NxDialog::SetTitle(const QString& title)
{
    ui->pDialogTitle->SetTitleText(title);
}

QString NxDialog::GetTitle() const
{
    return ui->pDialogTitle->TitleText();
}

void NxDialog::SetTitleAlignment(Qt::Alignment alignment)
{
    ui->pDialogTitle->SetTitleAlignment(alignment);
}

void NxDialog::SetTitleHide(bool hide)
{
    ui->pDialogTitle->setVisible(!hide);
}

void NxDialog::SetOpenDoubleClickTitle(bool enable)
{
    ui->pDialogTitle->SetOpenDoubleClickEnable(enable);
}

// The index counts only the custom widgets, not the label or the buttons; a negative one appends.
void NxDialog::InsertTitleWidget(QWidget* widget, int index)
{
    d_ptr->customTitleLayout->insertWidget(index, widget);
}

void NxDialog::AddCentralWidget(QWidget* widget)
{
    if (!widget) {
        qWarning("NxDialog::AddCentralWidget: Attempt to insert null QWidget");
        return;
    }
    // Installing the grid on the frame makes the frame the parent of the added widget, and so its
    // owner.
    auto* grid = new QGridLayout(ui->pCentralFrame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(widget);
}

QWidget* NxDialog::GetCentralWidget() const
{
    return ui->pCentralFrame;
}

// Call it once the content is in place, because mouse tracking reaches only widgets that already
// exist. The edge zones are not computed here but on show, on resize and at the end of a drag.
void NxDialog::SetSupportStretch(bool support)
{
    d_ptr->supportStretch = support;
    setTrackingRecursive(this, support);
    setTrackingRecursive(ui->pDialogTitle, support);
}

bool NxDialog::GetSupportStretch()
{
    return d_ptr->supportStretch;
}

// With false, done() ends the dialog at once, without snapshot or animation.
void NxDialog::SetCloseAnimaEnable(bool enable)
{
    d_ptr->closeAnimaEnabled = enable;
}

void NxDialog::SetWndMaxOrNormal()
{
    ui->pDialogTitle->OnShowMaxOrNormal();
}

// Halves the space left over: an 800x600 dialog on a 1920x1080 desktop goes to (560, 240).
void NxDialog::moveToCenter()
{
    const QRect g = QApplication::desktop()->geometry();
    move((g.width() - width()) / 2, (g.height() - height()) / 2);
}

void NxDialog::moveToCenterOf(const QWidget* window)
{
    if (!window) {
        moveToCenter();
        return;
    }
    QRect place(QPoint(0, 0), size());
    place.moveCenter(window->frameGeometry().center());
    if (const QScreen* screen = window->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the whole dialog inside the free area when it fits. With room from 0 to 1919 and a
        // width of 800, the left edge may go up to 1919 - 800 + 1 = 1120. A dialog 2000 wide would
        // give -80, so qMax raises the limit to 0 and the left edge stays visible; the same holds
        // for the top.
        place.moveLeft(qBound(room.left(), place.left(), qMax(room.left(), room.right() - place.width() + 1)));
        place.moveTop(qBound(room.top(), place.top(), qMax(room.top(), room.bottom() - place.height() + 1)));
    }
    move(place.topLeft());
}

// Each entry is taken out before its dialog is rejected, so the loop ends even if a dialog is
// still animating its close. The outermost goes first, but its exec() can return only after the
// loops nested inside it have returned.
void NxDialog::QuitExec()
{
    QList<QPointer<NxDialog>>& dialogs = runningDialogs();
    while (!dialogs.isEmpty()) {
        QPointer<NxDialog> dialog = dialogs.takeFirst();
        if (dialog)
            dialog->reject();
    }
}

int NxDialog::RunningExecCount()
{
    return runningDialogs().size();
}

void NxDialog::hideLine()
{
    ui->line->hide();
}

void NxDialog::OnCloseBtmClicked()
{
    // Only a resizable dialog with a name has its size remembered. It is written before close(),
    // because the closing animation shrinks the geometry.
    if (d_ptr->supportStretch && !d_ptr->name.isEmpty()) {
        WriteIniValue(d_ptr->name, QStringLiteral("width"), size().width(), QString::fromLatin1(kDialogCfgFile));
        WriteIniValue(d_ptr->name, QStringLiteral("height"), size().height(), QString::fromLatin1(kDialogCfgFile));
    }
    close();
}

// Keeps the dialog listed for QuitExec() and RunningExecCount() while its loop runs. QuitExec()
// may already have taken the entry out, and the removal afterwards then finds nothing.
int NxDialog::exec()
{
    runningDialogs().append(QPointer<NxDialog>(this));
    QPointer<NxDialog> guard(this);
    const int result = QDialog::exec();
    // The dialog may have been deleted inside its own loop: then only drop dead entries.
    if (guard)
        removeFirstOccurrence(this);
    // The list is static and not a member, so it can still be used here when the dialog itself is
    // gone. Going backwards keeps the indexes yet to be visited valid after removeAt().
    QList<QPointer<NxDialog>>& dialogs = runningDialogs();
    for (int i = dialogs.size() - 1; i >= 0; --i) {
        if (!dialogs[i])
            dialogs.removeAt(i);
    }
    return result;
}

void NxDialog::OnTurnMaximizeButtonTip()
{
    QToolButton* button = d_ptr->maxButton;
    if (!button)
        return;
    // The tip text itself is the state: "Restore" turns into "Maximize", and anything else, such
    // as the constructor's first text, turns into "Restore".
    if (button->toolTip() == tr("Restore"))
        button->setToolTip(tr("Maximize"));
    else
        button->setToolTip(tr("Restore"));
}

QPixmap NxDialog::GetBorderImage() const
{
    return d_ptr->borderImage;
}

// Only stores the picture; the window mask is made from it in resizeEvent(), so it takes effect at
// the next resize.
void NxDialog::SetBorderImage(const QPixmap& pixmap)
{
    d_ptr->borderImage = pixmap;
}

void NxDialog::mousePressEvent(QMouseEvent* event)
{
    NxDialogPrivate* d = d_ptr;
    // The edge code comes from the last hover in mouseMoveEvent(); 0 means the pointer was not on
    // an edge, and the press then starts nothing.
    if (d->supportStretch && d->stretchState != 0 && event->button() == Qt::LeftButton) {
        d->stretching = true;
        // Global coordinates, because the dialog's own origin moves while its left or top edge is
        // dragged.
        d->pressPoint = mapToGlobal(event->pos());
        d->startGeometry = geometry();
    }
    QDialog::mousePressEvent(event);
}

void NxDialog::mouseReleaseEvent(QMouseEvent* event)
{
    NxDialogPrivate* d = d_ptr;
    if (d->supportStretch) {
        // resizeEvent() leaves the zones alone during a drag, so they are brought up to the final
        // size here, for the title bar as well.
        d->stretching = false;
        d->calculateStretchRects();
        ui->pDialogTitle->calculateCurrentStrechRect();
    }
    QDialog::mouseReleaseEvent(event);
}

void NxDialog::mouseMoveEvent(QMouseEvent* event)
{
    NxDialogPrivate* d = d_ptr;
    // A maximized dialog neither shows resize cursors nor stretches. Otherwise a move either picks
    // the edge under the pointer or, during a drag, applies the new position.
    if (d->supportStretch && !ui->pDialogTitle->IsWindowMaximized(this)) {
        if (!d->stretching) {
            d->stretchState = d->stretchStateAt(event->pos());
            d->updateCursor(d->stretchState);
        } else {
            d->currentPoint = mapToGlobal(event->pos());
            d->stretchStep();
        }
    }
    QDialog::mouseMoveEvent(event);
}

// QDialog would reject on Escape and click the default button on Enter. Returning here prevents
// both, and since the event stays accepted it does not travel on to a parent. Child widgets that
// handle these keys themselves get them first.
void NxDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void NxDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A size set by code after showing moves the edges: the zones go with them.
    if (d_ptr->supportStretch && !d_ptr->stretching)
        d_ptr->calculateStretchRects();
    const QPixmap& border = d_ptr->borderImage;
    if (border.isNull())
        return;
    // The border is drawn on a transparent pixmap of the dialog's size, and the mask taken from it
    // becomes the window's shape, so pixels left transparent are cut away. If drawing fails, the
    // earlier mask stays.
    QPixmap maskPixmap(size());
    maskPixmap.fill(Qt::transparent);
    if (DrawBorderPixmap(&maskPixmap, rect(), QMargins(11, 33, 11, 10), border, border.rect(),
                         QMargins(11, 33, 11, 10)))
        setMask(maskPixmap.mask());
}

void NxDialog::showEvent(QShowEvent* event)
{
    if (d_ptr->supportStretch)
        d_ptr->calculateStretchRects();
    // QDialog places a dialog nobody placed over its parent's window, shifted by the
    // frame it guesses a window manager adds; this dialog has no such frame, so it is
    // centred again, on its parent's window or else on the active window.
    const bool placedByQt = !testAttribute(Qt::WA_Moved) && !event->spontaneous();
    QDialog::showEvent(event);
    if (placedByQt) {
        // The size it is shown with, once its layout has settled.
        if (layout())
            layout()->activate();
        // The active window may be this dialog itself, which cannot be its own anchor; null is
        // passed then and the desktop is used.
        const QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
        moveToCenterOf(over != this ? over : nullptr);
        // move() sets this attribute. Clearing it keeps the dialog counted as unplaced, so it is
        // centred again at its next show, while one placed by its caller stays put.
        setAttribute(Qt::WA_Moved, false);
    }
    // The keys go where the operator types first, whatever took the focus while
    // the dialog was built (its OK button, a field since moved into it).
    if (!event->spontaneous())
        FocusFirstField(this);
}

void NxDialog::setVisible(bool visible)
{
    // Off the screen, frame and all, before Qt hides the modal dialog (see
    // WithdrawFromFrame); QDialog::done hides it without this, so done does it
    // itself.
    if (!visible)
        WithdrawFromFrame(this);
    QDialog::setVisible(visible);
}

// Every result passes through here, from accept(), reject() or a close. With the animation on, it
// returns while the dialog is still visible, and the result is delivered later by
// OnDoneAnimaFinished().
void NxDialog::done(int result)
{
    NxDialogPrivate* d = d_ptr;
    if (!d->closeAnimaEnabled) {
        WithdrawFromFrame(this);
        QDialog::done(result);
        return;
    }
    // A second end while the first is still animating only updates the result.
    if (d->closing) {
        d->pendingResult = result;
        return;
    }
    d->closing = true;
    d->pendingResult = result;
    // Cleared for each close, since the steps below may be skipped and only values saved this time
    // may be restored.
    d->geometrySaved = d->opacitySaved = d->minimumSizeSaved = false;

    // Taken while the content page is still showing; after the page switch it would capture the
    // flash page instead. The size of -1 by -1 stands for the whole widget.
    const QPixmap snapshot = grab(QRect(QPoint(0, 0), QSize(-1, -1)));
    if (!snapshot.isNull()) {
        d->flash->SetPixmap(snapshot);
        if (auto* stack = qobject_cast<QStackedLayout*>(layout())) {
            stack->setCurrentWidget(d->flash);
            d->savedMinimumSize = minimumSize();
            d->savedGeometry = geometry();
            d->minimumSizeSaved = d->geometrySaved = true;
            // The old minimum size would stop the geometry animation from shrinking the window.
            setMinimumSize(0, 0);
        }
    }

    const QRect from = geometry();
    // setLeft() and setTop() keep the opposite edge, so the size shrinks twice. At x 100 and width
    // 300, the left edge moves to 200, which leaves a width of 200, and a third of that is 66.
    QRect target = from;
    target.setLeft(from.x() + from.width() / 3);
    target.setTop(from.y() + from.height() / 3);
    target.setWidth(target.width() / 3);
    target.setHeight(target.height() / 3);

    auto* geometryAnima = new QPropertyAnimation(this, "geometry");
    geometryAnima->setDuration(KitScaledMs(kGeometryAnimaMs));
    geometryAnima->setStartValue(from);
    geometryAnima->setEndValue(target);

    // Opacity applies only to top-level windows, so a dialog embedded in another widget just
    // shrinks.
    if (isWindow()) {
        d->savedOpacity = windowOpacity();
        d->opacitySaved = true;
        auto* opacityAnima = new QPropertyAnimation(this, "windowOpacity");
        opacityAnima->setDuration(KitScaledMs(kOpacityAnimaMs));
        opacityAnima->setStartValue(d->savedOpacity);
        opacityAnima->setEndValue(qMin(0.0, d->savedOpacity));
        opacityAnima->setEasingCurve(QEasingCurve::InCubic);
        // Parented to the dialog so it cannot outlive it if the dialog dies mid-animation.
        auto* group = new QParallelAnimationGroup(this);
        group->addAnimation(geometryAnima);
        group->addAnimation(opacityAnima);
        connect(group, &QAbstractAnimation::finished, group, &QObject::deleteLater);
        connect(group, SIGNAL(finished()), this, SLOT(OnDoneAnimaFinished()));
        // KeepWhenStopped leaves the deletion to the deleteLater connection above. The group
        // finishes once both animations have ended, so the dialog is not closed halfway through
        // either.
        group->start(QAbstractAnimation::KeepWhenStopped);
    } else {
        geometryAnima->setParent(this);
        connect(geometryAnima, &QAbstractAnimation::finished, geometryAnima, &QObject::deleteLater);
        connect(geometryAnima, SIGNAL(finished()), this, SLOT(OnDoneAnimaFinished()));
        geometryAnima->start();
    }
}

// ---- private part ----

void NxDialogPrivate::OnSizeStatusChanged()
{
    if (!maxButton)
        return;
    NxDialog* q = q_ptr;
    const bool maximized = q->titleBar()->IsWindowMaximized(q);
    // Style sheets pick the button's picture by object name, and a new name has no effect until
    // the style polishes the button again.
    maxButton->setObjectName(maximized ? QStringLiteral("pReductionBtn") : QStringLiteral("pMaxBtn"));
    q->style()->polish(maxButton);
    maxButton->update();
}

void NxDialogPrivate::OnDoneAnimaFinished()
{
    NxDialog* q = q_ptr;
    QPointer<NxDialog> guard(q);
    if (auto* stack = qobject_cast<QStackedLayout*>(q->layout()))
        stack->setCurrentIndex(0);
    // Cleared before the real end, so that a handler which shows the dialog again can also close
    // it again.
    closing = false;
    WithdrawFromFrame(q);
    // The qualified call skips NxDialog::done(), which would start another animation. It may
    // delete the dialog, and this private object with it, so no member may be touched before the
    // guard is checked.
    q->QDialog::done(pendingResult);
    if (!guard)
        return;
    // Events waiting in the queue run before the old size and opacity return. Their handlers may
    // delete the dialog as well, hence the second check.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!guard)
        return;
    // Restore only what the closing animation saved.
    if (opacitySaved)
        q->setWindowOpacity(savedOpacity);
    if (minimumSizeSaved)
        q->setMinimumSize(savedMinimumSize);
    if (geometrySaved)
        q->setGeometry(savedGeometry);
    opacitySaved = minimumSizeSaved = geometrySaved = false;
}

// Starts a drag from an edge the title bar covers. The state uses the codes of stretchStateAt(),
// and this position and the later ones must share one coordinate system, as only their difference
// counts.
void NxDialogPrivate::OnStartTitleStretch(int state, QPoint pos)
{
    if (!supportStretch)
        return;
    stretchState = state;
    stretching = true;
    pressPoint = pos;
    startGeometry = q_ptr->geometry();
}

void NxDialogPrivate::OnTitleStretching(QPoint pos)
{
    if (!supportStretch)
        return;
    currentPoint = pos;
    stretchStep();
}

void NxDialogPrivate::OnEndTitleStretch()
{
    if (!supportStretch)
        return;
    stretching = false;
    calculateStretchRects();
    q_ptr->titleBar()->calculateCurrentStrechRect();
    // Forgets the edge, so a later press on the dialog starts nothing until a hover finds an edge
    // again.
    stretchState = 0;
}

// Splits the rim into four corners and four strips that do not overlap, in the dialog's own
// coordinates. At 400x300 the top strip is 392x4 starting at (4, 0), and the right one is 4x292
// starting at (396, 4).
void NxDialogPrivate::calculateStretchRects()
{
    const int W = kZone, H = kZone;
    const int w = q_ptr->width(), h = q_ptr->height();
    rectTopLeft = QRect(0, 0, W, H);
    rectBottomLeft = QRect(0, h - H, W, H);
    rectTopRight = QRect(w - W, 0, W, H);
    rectBottomRight = QRect(w - W, h - H, W, H);
    rectTop = QRect(W, 0, w - 2 * W, H);
    rectRight = QRect(w - W, H, W, h - 2 * H);
    rectBottom = QRect(W, h - H, w - 2 * W, H);
    rectLeft = QRect(0, H, W, h - 2 * H);
}

// Codes run clockwise from the top left corner: 1 top left, 2 top, 3 top right, 4 right, 5 bottom
// right, 6 bottom, 7 bottom left, 8 left. 0 means no edge.
int NxDialogPrivate::stretchStateAt(const QPoint& pos) const
{
    if (rectTopLeft.contains(pos))
        return 1;
    if (rectTopRight.contains(pos))
        return 3;
    if (rectBottomRight.contains(pos))
        return 5;
    if (rectBottomLeft.contains(pos))
        return 7;
    if (rectTop.contains(pos))
        return 2;
    if (rectRight.contains(pos))
        return 4;
    if (rectBottom.contains(pos))
        return 6;
    if (rectLeft.contains(pos))
        return 8;
    return 0;
}

// Opposite edges and corners share a shape, and 0 brings the arrow back once the pointer leaves
// the rim.
void NxDialogPrivate::updateCursor(int state)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (state) {
    case 1:
    case 5:
        shape = Qt::SizeFDiagCursor;
        break;
    case 2:
    case 6:
        shape = Qt::SizeVerCursor;
        break;
    case 3:
    case 7:
        shape = Qt::SizeBDiagCursor;
        break;
    case 4:
    case 8:
        shape = Qt::SizeHorCursor;
        break;
    default:
        break;
    }
    q_ptr->setCursor(shape);
}

// Works from the geometry at the press and not from the current one, so rounding or clamping in
// one step does not add up over a drag. The differences are press minus current: dragging the left
// edge from 100 to 90 gives dx 10, and the left side moves 10 to the left.
void NxDialogPrivate::stretchStep()
{
    NxDialog* q = q_ptr;
    QRect r = startGeometry;
    const int dx = pressPoint.x() - currentPoint.x();
    const int dy = pressPoint.y() - currentPoint.y();
    switch (stretchState) {
    case 8:
        r.setLeft(r.left() - dx);
        break;
    case 4:
        r.setRight(r.right() - dx);
        break;
    case 2:
        r.setTop(r.top() - dy);
        break;
    case 6:
        r.setBottom(r.bottom() - dy);
        break;
    case 1:
        r.setTopLeft(r.topLeft() - QPoint(dx, dy));
        break;
    case 3:
        r.setTopRight(r.topRight() - QPoint(dx, dy));
        break;
    case 5:
        r.setBottomRight(r.bottomRight() - QPoint(dx, dy));
        break;
    case 7:
        r.setBottomLeft(r.bottomLeft() - QPoint(dx, dy));
        break;
    default:
        return;
    }
    // The floor of 4 pixels holds even when the dialog has no minimum size.
    const int minWidth = qMax(4, q->minimumSize().width());
    const int minHeight = qMax(4, q->minimumSize().height());
    if (r.width() < minWidth) {
        // The left edge is set before the width, because setWidth() keeps the left edge and moves
        // the right one.
        r.setLeft(q->geometry().left());
        r.setWidth(minWidth);
    }
    if (r.height() < minHeight) {
        r.setTop(q->geometry().top());
        r.setHeight(minHeight);
    }
    q->setGeometry(r);
}

// Reads the keys that OnCloseBtmClicked() writes under the same name. The default size is used
// when either value is missing.
void NxDialogPrivate::restoreRememberedSize(const QSize& defaultSize)
{
    const QString file = QString::fromLatin1(NxDialog::kDialogCfgFile);
    const QVariant width = ReadIniValue(name, QStringLiteral("width"), file);
    const QVariant height = ReadIniValue(name, QStringLiteral("height"), file);
    if (width.isValid() && height.isValid()) {
        const int w = width.toInt(), h = height.toInt();
        if (w > 0 && h > 0)
            q_ptr->resize(w, h);
    } else {
        q_ptr->resize(defaultSize);
    }
}

} // namespace NXGUI

#include "moc_NxDialog.cpp"
