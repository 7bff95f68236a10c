/*
 * Shows one plan as a tile with preview, name, control number and buttons, and turns clicks into
 * requests to the device. An edit, delete or replace takes effect on the tile when the device's
 * answer arrives, not at the click. Answers reach all tiles through the shared module's signals,
 * so the slots first compare them with the tile's own wall, type and name; recalls and replaces
 * also carry a number that tells the tile's own requests apart. The plan data is shared and
 * read-only, and a change makes a new copy. The outcome is passed on by signals.
 */
#include "PrePlanThumbnail.h"

#include "PlanRequests.h"
#include "PrePlanArt.h"
#include "PrePlanMgr.h"
#include "PrePlanModules.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"
#include "planlayout/PlanLayout.h"

#include <formkit/base/CommonFun.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/inputs/PicButton.h>
#include <foundation/Log.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cstring>
#include <utility>

using Panolink::IPrePlan;
using Panolink::PrePlanInfo_t;

namespace {

// In pixels of text width. It is smaller than the 124 pixels given to the name field, so the
// shortened name fits with room for the field's own margins.
const int kElideWidth = 100;

bool IsDark()
{
    return NXGUI::CommonFun::GetSkinType() == 1;
}

// The plan of a tile that was given none.
const std::shared_ptr<const PrePlanInfo_t>& NoPlan()
{
    // One shared empty plan for all such tiles. It lets m_info be non-null at all times, which the
    // getters and the painting rely on when they dereference it without a test.
    static const auto none = std::make_shared<const PrePlanInfo_t>();
    return none;
}

} // namespace

// ---- ElidedQLineEdit ----------------------------------------------------------

ElidedQLineEdit::ElidedQLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setMinimumWidth(0);
}

// Keeps the whole text aside and shows it with an ellipsis if it is wider than kElideWidth, the
// tooltip then giving the whole. From then on text() returns the shortened form, so showFullText
// has to run before the user edits, or the cut text would be read back as the new name.
void ElidedQLineEdit::setElidedText(const QString& text)
{
    m_strFullText = text;
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(text) <= kElideWidth) {
        setText(text);
        return;
    }
    setText(metrics.elidedText(text, Qt::ElideRight, kElideWidth));
    setToolTip(text);
}

void ElidedQLineEdit::showFullText()
{
    setText(m_strFullText);
}

// ---- CPrePlanThumbNailDlg -------------------------------------------------------

CPrePlanThumbNailDlg::CPrePlanThumbNailDlg(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_info(NoPlan())
{
    Panoview::RegisterPanoviewMetaTypes();
    EnsurePrePlanArt();
    // Each tile listens for the answers to all tiles' requests; the slots sort out their own.
    // Without the module the tile can still be shown, but it hears no answers.
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgnDeletePrePlanEvent, this,
                &CPrePlanThumbNailDlg::sltDealWithDeletePrePlan);
        connect(pModule, &Panoview::QPanoview::sgnModifyPrePlanNameEvent, this,
                &CPrePlanThumbNailDlg::sltDealWithModifyPrePlanName);
        connect(pModule, &Panoview::QPanoview::sgnModefyPrePlanCtrIDEvent, this,
                &CPrePlanThumbNailDlg::sltDealWithModefyPrePlanCtrID);
        connect(pModule, &Panoview::QPanoview::sgnReplacePrePlanEvent, this,
                &CPrePlanThumbNailDlg::sltDealWithReplacePrePlan);
        connect(pModule, &Panoview::QPanoview::sgnLoadPrePlansEvent, this,
                &CPrePlanThumbNailDlg::sltDealWithLoadPrePlans);
    }
    buildWidgets();
}

CPrePlanThumbNailDlg::~CPrePlanThumbNailDlg() = default;

void CPrePlanThumbNailDlg::buildWidgets()
{
    setObjectName("CPrePlanThumbNailDlg");
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(3, 3, 1, 3);

    auto* previewRow = new QHBoxLayout();
    previewRow->setContentsMargins(0, 0, 0, 3);
    m_pPreviewLabel = new QLabel(this);
    m_pPreviewLabel->setObjectName("previewLabel");
    m_pPreviewLabel->setFixedSize(180, 88);
    m_pPreviewLabel->setAttribute(Qt::WA_TranslucentBackground);
    // The preview is painted by this tile's eventFilter, not by the label, which has neither text
    // nor picture of its own.
    m_pPreviewLabel->installEventFilter(this);
    previewRow->addWidget(m_pPreviewLabel, 0, Qt::AlignCenter);
    mainLayout->addLayout(previewRow);

    auto* info = new QVBoxLayout();
    info->setSpacing(3);
    info->setContentsMargins(3, 0, 0, 2);
    m_pNameEdit = new ElidedQLineEdit(this);
    m_pNameEdit->setObjectName("planNameEdit");
    m_pNameEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Limits the number of characters typed. checkPrePlanName applies the same limit to the
    // weighted length, so a name with non-ASCII letters may fit here and still be refused on
    // saving.
    m_pNameEdit->setMaxLength(kNameLimit);
    m_pNameEdit->setAttribute(Qt::WA_TranslucentBackground);
    m_pNameEdit->setFixedWidth(124);
    // The fields are enabled only between enterEdit and finishEdit; disabled, they act as plain
    // labels that take neither focus nor keys.
    m_pNameEdit->setEnabled(false);
    // Framed only by the skin (idle: none; editing: its own border), so a
    // repaint never draws the base style's frame under it.
    m_pNameEdit->setFrame(false);
    info->addWidget(m_pNameEdit, 0, Qt::AlignLeft);

    auto* ctrRow = new QHBoxLayout();
    ctrRow->setSpacing(3);
    m_pCtrIdEdit = new QLineEdit(this);
    m_pCtrIdEdit->setObjectName("planCtrIdEdit");
    m_pCtrIdEdit->setMaxLength(kCtrIDLimit);
    m_pCtrIdEdit->setAttribute(Qt::WA_TranslucentBackground);
    m_pCtrIdEdit->setEnabled(false);
    m_pCtrIdEdit->setFrame(false);
    ctrRow->addWidget(m_pCtrIdEdit);
    ctrRow->addStretch();
    m_pEditBtn = new PicButton(this);
    m_pEditBtn->setObjectName("planEditBtn");
    m_pReplaceBtn = new PicButton(this);
    m_pReplaceBtn->setObjectName("planReplaceBtn");
    m_pDelBtn = new PicButton(this);
    m_pDelBtn->setObjectName("planDelBtn");
    ctrRow->addWidget(m_pEditBtn);
    ctrRow->addWidget(m_pReplaceBtn);
    ctrRow->addWidget(m_pDelBtn);
    info->addLayout(ctrRow);
    mainLayout->addLayout(info);
    setNormalPictures();

    connect(m_pEditBtn, &QPushButton::clicked, this, &CPrePlanThumbNailDlg::sltEditPrePlanName);
    // Return in either field saves as the tick does; the fields take keys only while editing.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_pNameEdit), m_pCtrIdEdit})
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (m_bEditMode)
                sltEditPrePlanName();
        });
    connect(m_pReplaceBtn, &QPushButton::clicked, this, &CPrePlanThumbNailDlg::sltReplacePrePlan);
    connect(m_pDelBtn, &QPushButton::clicked, this, &CPrePlanThumbNailDlg::sltDelPreplan);
}

// Sets the pictures of the idle state for the current skin. It is also the way back from editing,
// when two of the buttons show save and cancel.
void CPrePlanThumbNailDlg::setNormalPictures()
{
    const bool dark = IsDark();
    m_pEditBtn->setPicName(dark ? ":/PrePlan/edit_on" : ":/PrePlan/PrePlanNameEdit");
    m_pReplaceBtn->setPicName(dark ? ":/PrePlan/save" : ":/PrePlan/PrePlanSave");
    m_pDelBtn->setPicName(dark ? ":/PrePlan/delete" : ":/PrePlan/PrePlanDel");
}

// Combined plans cannot be replaced, so their replace button is hidden; finishEdit applies the
// same rule. The type also decides what the preview draws, hence the redraw.
void CPrePlanThumbNailDlg::setPrePlanType(int type)
{
    m_nPrePlanType = type;
    m_pReplaceBtn->setVisible(type != 3);
    invalidatePreview();
}

// Sets the name that is shown, sent with requests and compared with answers. getPrePlanName reads
// the plan data instead, so a rename has to change both, as sltDealWithModifyPrePlanName does.
void CPrePlanThumbNailDlg::setPrePlanName(const QString& name)
{
    m_strPrePlanName = name;
    m_pNameEdit->setElidedText(name);
    m_pNameEdit->setCursorPosition(0);
}

QString CPrePlanThumbNailDlg::getPrePlanName() const
{
    return QString::fromLocal8Bit(m_info->planName.c_str());
}

// As with the name, this leaves the plan data alone, and getPrePlanCtrID goes on returning the
// number stored there.
void CPrePlanThumbNailDlg::setPrePlanCtrID(const QString& ctrId)
{
    m_strCtrID = ctrId;
    m_pCtrIdEdit->setText(ctrId);
}

QString CPrePlanThumbNailDlg::getPrePlanCtrID() const
{
    return QString::fromLocal8Bit(m_info->ctrlId.c_str());
}

// Copies the plan, changes the copy and puts it in place of the old one. Other holders of the old
// object, and the shared empty plan, stay unchanged. The preview is not refreshed here: callers
// that change something drawn call invalidatePreview themselves.
template <typename Change>
void CPrePlanThumbNailDlg::changePlan(Change change)
{
    auto own = std::make_shared<PrePlanInfo_t>(*m_info);
    change(*own);
    m_info = std::move(own);
}

// Takes over just what the preview shows: layout, scenes and the two markers. Name, number and
// type stay, so the tile keeps matching the answers meant for it.
void CPrePlanThumbNailDlg::updatePrePlanInfo(const PrePlanInfo_t& info)
{
    changePlan([&info](PrePlanInfo_t& plan) {
        plan.layout = info.layout;
        plan.scenes = info.scenes;
        plan.hasCaptions = info.hasCaptions;
        plan.hasBackground = info.hasBackground;
    });
    invalidatePreview();
}

void CPrePlanThumbNailDlg::setHasBackground(bool background)
{
    // Avoids copying the plan and redrawing the preview when nothing changes.
    if (m_info->hasBackground == background)
        return;
    changePlan([background](PrePlanInfo_t& plan) { plan.hasBackground = background; });
    invalidatePreview();
}

void CPrePlanThumbNailDlg::setPrePlanInfo(const PrePlanInfo_t& info)
{
    setPrePlanInfo(std::make_shared<const PrePlanInfo_t>(info));
}

// Shares the given object instead of copying it; the overload above makes the copy for callers
// with a plain reference. Null is turned into the empty plan, so m_info stays valid. The name and
// number fields are not updated here.
void CPrePlanThumbNailDlg::setPrePlanInfo(std::shared_ptr<const PrePlanInfo_t> info)
{
    m_info = info ? std::move(info) : NoPlan();
    invalidatePreview();
}

// Both steps are needed: the first drops the picture kept for the old plan, the second has the
// label painted again. With the label's update alone the old picture could be drawn once more.
void CPrePlanThumbNailDlg::invalidatePreview()
{
    m_preview.invalidate();
    m_pPreviewLabel->update();
}

QString CPrePlanThumbNailDlg::getVideoPrePlanName() const
{
    return QString::fromLocal8Bit(m_info->videoPlanName.c_str());
}

QString CPrePlanThumbNailDlg::getAddtionPrePlanName() const
{
    return QString::fromLocal8Bit(m_info->additionalPlanName.c_str());
}

// ---- painting -----------------------------------------------------------------------

bool CPrePlanThumbNailDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Runs ahead of the label's own painting and does not swallow the event. The painter ends with
    // this block, since the label may not be painted by two painters at once.
    if (watched == m_pPreviewLabel && event->type() == QEvent::Paint) {
        PlanPreviewPicture::Look look;
        // Leaves out two pixels each way: the 180 x 88 label gives a picture of 178 x 86.
        look.size = look.area = QSize(m_pPreviewLabel->width() - 2, m_pPreviewLabel->height() - 2);
        look.pen = Qt::black;
        // Type 1 draws windows alone, type 2 the background and caption markers alone, and type 3
        // both. A marker also needs its flag in the plan, so a video plan with hasBackground set
        // still shows none.
        const bool markers = m_nPrePlanType == 2 || m_nPrePlanType == 3;
        look.windows = m_nPrePlanType != 2;
        look.background = markers && m_info->hasBackground;
        look.captions = markers && m_info->hasCaptions;
        QPainter painter(m_pPreviewLabel);
        m_preview.draw(painter, *m_info, look);
    }
    return QFrame::eventFilter(watched, event);
}

void CPrePlanThumbNailDlg::enterEvent(QEvent*)
{
    m_bHovered = true;
    update();
}

void CPrePlanThumbNailDlg::leaveEvent(QEvent*)
{
    m_bHovered = false;
    update();
}

void CPrePlanThumbNailDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bHovered)
        drawShadowRect(&painter, 3, 3, width(), height(), QColor("#1890ff"));
    // Filled after the hover frame, so the frame remains visible only in the 3-pixel rim around
    // the tile.
    painter.fillRect(QRect(3, 3, width() - 6, height() - 6), QColor(IsDark() ? "#292929" : "#d9dbdf"));
}

// ---- operations -----------------------------------------------------------------------

void CPrePlanThumbNailDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!PrePlanModule())
        return;
    // In the wall's order: after the drags and closes asked before it.
    const QPointer<CPrePlanThumbNailDlg> self(this);
    // The request may be sent later, when the tile is renamed or gone, so the values are copied
    // now and the callbacks capture no bare this pointer. The std::string copies also keep the
    // c_str() pointers valid during the call.
    const int type = m_nPrePlanType;
    const long devId = m_lDeviceID;
    const int wallId = m_nTVWallID;
    const std::string name = m_strPrePlanName.toLocal8Bit().toStdString();
    const std::string ctrId = m_strCtrID.toLocal8Bit().toStdString();
    const PrePlanInfo_t pressed = WallAsItLeaves(devId, wallId, PrePlanInfo_t());
    const unsigned number = SendPlanRequest(
        devId, wallId, tr("recalling plan %1").arg(m_strPrePlanName),
        [type, devId, wallId, name, ctrId, pressed](IPrePlan& prePlan, unsigned number) {
            prePlan.loadPrePlan(type, devId, wallId, name.c_str(), ctrId.c_str(),
                                WallAsItLeaves(devId, wallId, pressed), number);
        },
        [self](unsigned number) {
            if (self)
                self->recallGivenUp(number);
        });
    // Several recalls may be open at once. After two double clicks numbered 7 and 8, the answer to
    // 7 leaves 8 in the set, and sgRecallOut(false) follows only when 8 is answered or given up.
    m_recalls.insert(number);
    emit sgRecallOut(true);
}

void CPrePlanThumbNailDlg::recallGivenUp(unsigned number)
{
    // False if the answer came first, in which case there is nothing to report. Taking the number
    // out also makes sltDealWithLoadPrePlans ignore an answer that arrives after this point.
    if (!m_recalls.remove(number))
        return;
    NotifyManager::addNotify(tr("The device did not answer the plan's recall in time."), 1);
    if (m_recalls.isEmpty())
        emit sgRecallOut(false);
}

// The button has two roles: while editing it cancels and restores the stored name and number,
// otherwise it asks and then requests the deletion. The tile stays until the device confirms in
// sltDealWithDeletePrePlan.
void CPrePlanThumbNailDlg::sltDelPreplan()
{
    if (m_bEditMode) {
        m_pNameEdit->setElidedText(m_strPrePlanName);
        m_pCtrIdEdit->setText(m_strCtrID);
        finishEdit();
        return;
    }
    QString question;
    switch (m_nPrePlanType) {
    case 1:
        question = tr("Whether to delete the video plan?");
        break;
    case 2:
        question = tr("Whether to delete the additional plan?");
        break;
    case 3:
        question = tr("Whether to delete the combine plan?");
        break;
    default:
        question = tr("Do you want to delete it?");
        break;
    }
    QPointer<CPrePlanThumbNailDlg> self(this);
    const int answer = NXGUI::NxMessageBox::ShowInformation(this, QString(), question,
                                                            NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel);
    // The question runs an event loop: the tile (or its whole panel) may have
    // gone meanwhile.
    if (!self || answer != NXGUI::NxMessageBox::Ok)
        return;
    // Module, name and number are read after the question, not before it, so a rename answered
    // while the box was open is taken into account.
    if (IPrePlan* pPrePlan = PrePlanModule())
        pPrePlan->deletePrePlan(m_nPrePlanType, m_lDeviceID, m_nTVWallID, m_strPrePlanName.toLocal8Bit().constData(),
                                m_strCtrID.toLocal8Bit().constData());
}

void CPrePlanThumbNailDlg::sltReplacePrePlan()
{
    if (m_nPrePlanType == 3) {
        Foundation::Log(Foundation::LogLevel::Info, "combine preplan not support replace operation");
        return;
    }
    if (!PrePlanModule())
        return;
    const QPointer<CPrePlanThumbNailDlg> self(this);
    const int type = m_nPrePlanType;
    const long devId = m_lDeviceID;
    const int wallId = m_nTVWallID;
    const std::string name = m_strPrePlanName.toLocal8Bit().toStdString();
    const std::string ctrId = m_strCtrID.toLocal8Bit().toStdString();
    // Taken at the press and handed to WallAsItLeaves again when the request goes out, as the
    // starting value for the second look at the wall.
    const PrePlanInfo_t pressed = WallAsItLeaves(devId, wallId, PrePlanInfo_t());
    SendPlanRequest(
        devId, wallId, tr("replacing plan %1").arg(m_strPrePlanName),
        [self, type, devId, wallId, name, ctrId, pressed](IPrePlan& prePlan, unsigned number) {
            // The wall as the device stores it: what was asked before is done first.
            PrePlanInfo_t info = WallAsItLeaves(devId, wallId, pressed);
            // The description of the wall carries no plan type of its own to rely on here; the
            // stored plan must have the tile's type.
            info.planType = type;
            if (self)
                self->m_replaces.insert(number, info);
            // The wall's state has been put into m_replaces under the request's number before this
            // call, so the answer finds it there however soon it comes. If the tile has gone, the
            // replace is still sent, but nothing is kept for it.
            prePlan.replacePrePlan(type, devId, wallId, name.c_str(), ctrId.c_str(), info, number);
        },
        [](unsigned) {
            NotifyManager::addNotify(tr("The device did not answer the plan's replacement in time."), 1);
        });
}

// Enabling comes before setFocus because a disabled widget cannot take the focus. The full text is
// put back before selectAll, so the user edits the real name and not its shortened form. The
// replace button is hidden because the other two now mean save and cancel.
void CPrePlanThumbNailDlg::enterEdit()
{
    m_pNameEdit->setEnabled(true);
    m_pNameEdit->showFullText();
    m_pNameEdit->selectAll();
    m_pNameEdit->setFocus();
    m_pCtrIdEdit->setEnabled(true);
    m_bEditMode = true;
    m_pEditBtn->setPicName(":/PrePlan/PrePlanNameSave");
    m_pDelBtn->setPicName(":/PrePlan/PrePlanNameReEdit");
    m_pReplaceBtn->hide();
    const char* style = IsDark() ? "background-color:#1b1b1b;border:1px solid #1890ff;"
                                 : "background-color:#ffffff;border:1px solid #1890ff;";
    m_pNameEdit->setStyleSheet(style);
    m_pCtrIdEdit->setStyleSheet(style);
}

// Ends editing without saving or restoring anything: callers put the right text into the fields
// first. Setting the cursor to 0 makes a long name show its beginning.
void CPrePlanThumbNailDlg::finishEdit()
{
    m_pNameEdit->setCursorPosition(0);
    m_pNameEdit->clearFocus();
    m_pCtrIdEdit->clearFocus();
    m_pNameEdit->setEnabled(false);
    m_pCtrIdEdit->setEnabled(false);
    m_bEditMode = false;
    setNormalPictures();
    m_pReplaceBtn->setVisible(m_nPrePlanType != 3);
    // An empty sheet removes the editing colours and lets the application's skin apply again.
    m_pNameEdit->setStyleSheet(QString());
    m_pCtrIdEdit->setStyleSheet(QString());
}

// First click opens the fields, the next one saves. Number and name are checked in turn, and an
// unchanged value counts as correct but is not sent. The fields normally stay open until the
// device has answered; they close here only if neither value was changed.
void CPrePlanThumbNailDlg::sltEditPrePlanName()
{
    if (!m_bEditMode) {
        enterEdit();
        return;
    }
    const QString newCtrId = m_pCtrIdEdit->text().trimmed();
    const QString newName = m_pNameEdit->text().trimmed();
    // Drops a name that waited for an earlier number change, so that the name typed last is the
    // one sent.
    m_strPendingNewName.clear();
    const int ctrCode = checkPrePlanCtrID(newCtrId, kCtrIDLimit);
    if (ctrCode != kValid && ctrCode != kCtrIDUnchanged) {
        NotifyManager::addNotify(checkMessage(ctrCode), 1);
        return;
    }
    IPrePlan* pPrePlan = PrePlanModule();
    if (ctrCode == kValid && pPrePlan) {
        // The name sent is remembered and the flag set before the call, so the answer can be
        // matched with what was asked, even if the tile's name changes in between.
        m_strCtrIDRequestName = m_strPrePlanName.toLocal8Bit().toStdString();
        m_bCtrIDPending = true;
        pPrePlan->modefyPrePlanCtrID(m_nPrePlanType, m_lDeviceID, m_nTVWallID, m_strCtrIDRequestName.c_str(),
                                     m_strCtrID.toLocal8Bit().constData(), newCtrId.toLocal8Bit().constData());
    }
    // Checked after the number has gone out: a bad name does not hold back a good number. When the
    // number's answer arrives, the name field returns to the stored name.
    const int nameCode = checkPrePlanName(newName, kNameLimit);
    if (nameCode != kValid && nameCode != kNameUnchanged) {
        NotifyManager::addNotify(checkMessage(nameCode), 1);
        return;
    }
    // Changing number 5 to 7 and name A to B sends the number first and stores B. The answer sets
    // the number to 7, and only then does the rename go out, for plan A with number 7.
    if (nameCode == kValid && pPrePlan) {
        // With a new CtrID on its way the rename waits for that answer: the
        // two requests name the plan by name and number, and each would find
        // the other's change half done.
        if (m_bCtrIDPending)
            m_strPendingNewName = newName;
        else
            sendRename(newName);
    }
    if (nameCode == kNameUnchanged && ctrCode == kCtrIDUnchanged) {
        m_pNameEdit->setElidedText(m_strPrePlanName);
        finishEdit();
    }
}

// ---- checks -----------------------------------------------------------------------------

int CPrePlanThumbNailDlg::weightedLength(const QString& text)
{
    int length = text.size();
    for (const QChar c : text)
        if (c.unicode() > 127)
            length += 2;
    return length;
}

// The order of the tests decides the message. An unchanged name is recognised before the duplicate
// search, which could otherwise find the tile's own name and refuse it. The search covers all
// pages of the current wall, so a video plan and a combined plan cannot share a name; it is
// case-sensitive.
int CPrePlanThumbNailDlg::checkPrePlanName(const QString& name, int limit) const
{
    const int length = weightedLength(name);
    if (length <= 0)
        return kEmptyName;
    if (length > limit)
        return kNameTooLong;
    if (name == m_strPrePlanName)
        return kNameUnchanged;
    if (CTVWallPrePlanMgr* pMgr = PrePlanManager())
        if (pMgr->getAllPrePlanNames().contains(name))
            return kSameName;
    return kValid;
}

// Works like the name check, with the plain character count as length. Numbers are compared as
// text, so "7" and "07" are different here. Without a manager the duplicate search is skipped.
int CPrePlanThumbNailDlg::checkPrePlanCtrID(const QString& ctrId, int limit) const
{
    if (ctrId.size() <= 0)
        return kEmptyCtrID;
    if (!isValidCtrID(ctrId))
        return kCtrIDNotPositive;
    if (ctrId.size() > limit)
        return kCtrIDTooLong;
    if (ctrId == m_strCtrID)
        return kCtrIDUnchanged;
    if (CTVWallPrePlanMgr* pMgr = PrePlanManager())
        if (pMgr->getAllPrePlanCtrIDs().contains(ctrId))
            return kSameCtrID;
    return kValid;
}

QString CPrePlanThumbNailDlg::checkMessage(int code)
{
    switch (code) {
    case kValid:
        return tr("Invalid Input");
    case kSameName:
        return tr("Same plan name");
    case kSameCtrID:
        return tr("Same CtrID");
    case kCtrIDNotPositive:
        return tr("CtrID must greater than 0");
    case kEmptyName:
        return tr("Empty plan name");
    case kEmptyCtrID:
        return tr("Empty CtrID");
    case kNameTooLong:
        return tr("Plan name out range");
    case kCtrIDTooLong:
        return tr("CtrID out range");
    default:
        return tr("Unknown");
    }
}

// ---- answers -----------------------------------------------------------------------------

bool CPrePlanThumbNailDlg::IsMine(long deviceId, int wallId, int planType, const std::string& planName) const
{
    // The name is compared as local 8-bit bytes, the form in which it was sent. It is the tile's
    // present name, so m_strPrePlanName must be updated as soon as a rename succeeds, or later
    // answers would be missed.
    return deviceId == m_lDeviceID && wallId == m_nTVWallID && planType == m_nPrePlanType &&
           std::strcmp(planName.c_str(), m_strPrePlanName.toLocal8Bit().constData()) == 0;
}

void CPrePlanThumbNailDlg::sltDealWithDeletePrePlan(IPrePlan::DeletePrePlanEvent event)
{
    if (!IsMine(event.deviceId, event.tvWallId, event.planType, event.planName))
        return;
    // A failed deletion is just logged and the tile stays as it is.
    if (!event.success) {
        Foundation::Log(Foundation::LogLevel::Info, "sdk deletePrePlan failed\n");
        return;
    }
    // The page takes the tile away; it is destroyed later, not inside this slot.
    emit sgDelPrePlan(m_strPrePlanName);
}

void CPrePlanThumbNailDlg::sltDealWithModifyPrePlanName(IPrePlan::ModifyPrePlanNameEvent event)
{
    // Matched by the old name, which the tile still has at this point.
    if (!IsMine(event.deviceId, event.tvWallId, event.planType, event.oldName))
        return;
    // On failure the fields stay open with the typed name, so the user can correct it or cancel.
    if (!event.success) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERR] %s-%d-%ld-%ld modifyPrePlanName failed", __FILE__, __LINE__,
                        m_lDeviceID, static_cast<long>(m_nTVWallID));
        NotifyManager::addNotify(tr("modifyPrePlanName failed"), 1);
        return;
    }
    const QString newName = QString::fromLocal8Bit(event.newName.c_str());
    const QString oldName = m_strPrePlanName;
    // The stored name, the plan data and the field change together before the signal goes out, so
    // a listener that asks the tile back gets the new name. The old one is kept for the signal
    // alone.
    m_strPrePlanName = newName;
    changePlan([&event](PrePlanInfo_t& plan) { plan.planName = event.newName; });
    m_pNameEdit->setElidedText(newName);
    finishEdit();
    emit sgModifyPrePlanName(m_nPrePlanType, oldName, newName, m_strCtrID);
}

void CPrePlanThumbNailDlg::sltDealWithModefyPrePlanCtrID(IPrePlan::ModefyPrePlanCtrIDEvent event)
{
    // While a request is open its remembered name is compared; otherwise the present name, which
    // lets a number changed by another caller be shown too.
    const std::string& sentWith =
        m_bCtrIDPending ? m_strCtrIDRequestName : m_strPrePlanName.toLocal8Bit().toStdString();
    if (event.deviceId != m_lDeviceID || event.tvWallId != m_nTVWallID || event.planType != m_nPrePlanType ||
        event.planName != sentWith)
        return;
    m_bCtrIDPending = false;
    // Taken out and cleared before the result is looked at, so that after a failed number change
    // the waiting rename is dropped and cannot go out later.
    const QString pendingName = m_strPendingNewName;
    m_strPendingNewName.clear();
    if (!event.success) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERR] %s-%d-%ld-%ld modifyPrePlanCtrID failed", __FILE__, __LINE__,
                        m_lDeviceID, static_cast<long>(m_nTVWallID));
        NotifyManager::addNotify(tr("modifyPrePlanCtrID failed"), 1);
        return;
    }
    const QString oldCtrId = m_strCtrID;
    const QString newCtrId = QString::fromLocal8Bit(event.ctrlId.c_str());
    m_strCtrID = newCtrId;
    changePlan([&event](PrePlanInfo_t& plan) { plan.ctrlId = event.ctrlId; });
    m_pCtrIdEdit->setText(newCtrId);
    // With a rename still to come the fields stay open, and the rename's answer closes them.
    if (pendingName.isEmpty()) {
        // A name that failed its check was never sent: the tile shows its name.
        m_pNameEdit->setElidedText(m_strPrePlanName);
        finishEdit();
    }
    emit sgModifyPrePlanCtrID(oldCtrId, newCtrId);
    if (!pendingName.isEmpty())
        sendRename(pendingName);
}

// Sends the present name and number to identify the plan, so it must run after m_strCtrID has
// taken the new number. The constData() pointers belong to temporaries that last until the call
// returns.
void CPrePlanThumbNailDlg::sendRename(const QString& newName)
{
    if (IPrePlan* pPrePlan = PrePlanModule())
        pPrePlan->modifyPrePlanName(m_nPrePlanType, m_lDeviceID, m_nTVWallID,
                                    m_strPrePlanName.toLocal8Bit().constData(), newName.toLocal8Bit().constData(),
                                    m_strCtrID.toLocal8Bit().constData());
}

void CPrePlanThumbNailDlg::sltDealWithReplacePrePlan(IPrePlan::ReplacePrePlanEvent event)
{
    // The tile's own replaces, by number, the late ones too: the device then
    // stores the wall as it stood at that press.
    if (!IsMine(event.deviceId, event.tvWallId, event.planType, event.planName) ||
        !m_replaces.contains(event.requestId))
        return;
    // Removed whether the replace succeeded or failed, so the same number cannot be applied twice
    // and the table does not grow.
    const PrePlanInfo_t asked = m_replaces.take(event.requestId);
    if (!event.success) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERR] %s-%d-%ld-%ld ReplacePrePlan failed", __FILE__, __LINE__,
                        m_lDeviceID, static_cast<long>(m_nTVWallID));
        NotifyManager::addNotify(tr("ReplacePrePlan failed"), 1);
        return;
    }
    NotifyManager::addNotify(tr("ReplacePrePlan success"), 0);
    auto info = std::make_shared<PrePlanInfo_t>(asked);
    // Until the decoder's blocks are asked again (the page does it off the GUI thread).
    info->hasBackground = m_info->hasBackground;
    // The kept description is of the wall, so the tile's type, name and number are written into
    // it. They are read now rather than at the press, which keeps a later change of the number.
    info->planType = m_nPrePlanType;
    info->planName = m_strPrePlanName.toLocal8Bit().toStdString();
    info->ctrlId = m_strCtrID.toLocal8Bit().toStdString();
    // Replaces the whole object rather than changing it, so others who share the old plan keep it
    // as it was.
    m_info = std::move(info);
    invalidatePreview();
    emit sgReplacePrePlan(m_strPrePlanName, m_strCtrID);
}

// Handles recalls from this tile and from other callers. The number is removed before the result
// is examined, so a failed recall also ends the waiting state shown through sgRecallOut.
void CPrePlanThumbNailDlg::sltDealWithLoadPrePlans(IPrePlan::LoadPrePlansEvent event)
{
    if (!IsMine(event.deviceId, event.tvWallId, event.planType, event.planName))
        return;
    // Another caller's recall (the home page's, not numbered) is shown as it
    // comes; the tile's own are found by their numbers.
    if (event.requestId != 0 || m_recalls.contains(0)) {
        // A recall given up on, done late: the plan's scenes are not written
        // over newer changes (the page reads what the wall shows now).
        if (!m_recalls.remove(event.requestId))
            return;
        if (m_recalls.isEmpty())
            emit sgRecallOut(false);
    }
    if (!event.success) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERR] %s-%d-%ld-%ld-%s-%s loadPrePlans failed", __FILE__, __LINE__,
                        m_lDeviceID, static_cast<long>(m_nTVWallID), m_strPrePlanName.toLocal8Bit().constData(),
                        m_strCtrID.toLocal8Bit().constData());
        NotifyManager::addNotify(tr("loadPrePlans failed"), 1);
        return;
    }
    // Passes on the scenes from the answer, not those stored in the tile's plan.
    emit sgEnablePrePlan(event.deviceId, event.tvWallId, event.scenes);
}
