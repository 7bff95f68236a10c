/*
 * Both tiles paint their miniature from an event filter on a label, so a change to the plan ends
 * in update() on that label, and the three TourMiniature switches decide which parts of the plan
 * are drawn. The chooser's tile reads the caller's plan through a pointer at each paint. The
 * editor's tile paints from its own copy through a PlanPreviewPicture, which setPlan and
 * updatePlan invalidate when they replace the copy. Its order numbers come from the owning
 * CPrePlanTourDlg and go back to it on a second click.
 */
#include "PrePlanTourThumbnail.h"

#include "PrePlan/PrePlanArt.h"
#include "PrePlanTourDlg.h"
#include "planlayout/PlanLayout.h"

#include <formkit/base/CommonFun.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/PicButton.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using Panolink::PrePlanInfo_t;

namespace {

// Pixels a name may take in the editor's tile before it is elided; it shares its row with the
// delete button.
const int kTourNameWidth = 130;

bool IsDark()
{
    return NXGUI::CommonFun::GetSkinType() == 1;
}

// Plan records hold text in the local 8-bit encoding. setPlanName writes with the matching
// toLocal8Bit, so the two must change together.
QString Decoded(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

// Paints the plan into the label, offset by the border it keeps and inset
// pixels smaller than the label.
void PaintMiniature(QWidget* label, const PrePlanInfo_t& plan, int border, int inset)
{
    QPainter painter(label);
    painter.translate(border, border);
    // The chooser's 80 by 50 label with border 2 and inset 4 gives a plan of 76 by 46 drawn from
    // (2, 2), which leaves 2 pixels free on each side.
    paintPrePlanLayout(&painter, plan, label->width() - inset, label->height() - inset, TourMiniatureWindows(plan),
                       TourMiniatureBackground(plan), TourMiniatureCaptions(plan));
}

} // namespace

bool TourMiniatureWindows(const PrePlanInfo_t& plan)
{
    // Type 1 shows windows only, type 2 leaves them out, and type 3 can show windows, background
    // and captions together.
    return plan.planType != 2;
}

bool TourMiniatureBackground(const PrePlanInfo_t& plan)
{
    // The type only permits the background; the plan's own flag must be set as well. Captions
    // follow the same rule.
    return plan.planType != 1 && plan.hasBackground;
}

bool TourMiniatureCaptions(const PrePlanInfo_t& plan)
{
    return plan.planType != 1 && plan.hasCaptions;
}

// ---- the chooser's tile -------------------------------------------------------------------------

CPlanTourThumbNailDlg::CPlanTourThumbNailDlg(const PrePlanInfo_t& plan, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_plan(&plan)
{
    setObjectName("CPlanTourThumbNailDlg");
    // Without this attribute a QWidget subclass does not paint the background a style sheet gives
    // it.
    setAttribute(Qt::WA_StyledBackground);
    // Its line and the miniature's background come from the skin's style sheet:
    // a style sheet per tile costs more than the rest of the tile.
    auto* row = new QHBoxLayout(this);
    row->setAlignment(Qt::AlignLeft);
    m_pCheckBox = new QCheckBox(this);
    m_pLayoutLabel = new QLabel(this);
    m_pLayoutLabel->setObjectName("preplanTourThumbNailLayout");
    m_pLayoutLabel->setFixedSize(80, 50);
    m_pLayoutLabel->installEventFilter(this);
    m_pNameLabel = new QLabel(Decoded(plan.planName), this);
    m_pNameLabel->setObjectName("preplanTourThumbNailName");
    row->addWidget(m_pCheckBox);
    row->addWidget(m_pLayoutLabel, 0, Qt::AlignCenter);
    row->addWidget(m_pNameLabel);
    row->addStretch();
    // stateChanged comes only when the state changes, so a new tile keeps the skin's colours until
    // its box is first checked.
    connect(m_pCheckBox, &QCheckBox::stateChanged, this, &CPlanTourThumbNailDlg::changeThumbNailAndNameColor);
}

void CPlanTourThumbNailDlg::setPlan(const PrePlanInfo_t& plan)
{
    // Only the plan is exchanged: the check state and its colours stay, so a caller reusing the
    // tile for another plan sets them itself.
    m_plan = &plan;
    m_pNameLabel->setText(Decoded(plan.planName));
    m_pLayoutLabel->update();
}

bool CPlanTourThumbNailDlg::isChecked() const
{
    return m_pCheckBox->isChecked();
}

void CPlanTourThumbNailDlg::setChecked(bool checked)
{
    m_pCheckBox->setChecked(checked);
}

void CPlanTourThumbNailDlg::changeThumbNailAndNameColor(int state)
{
    if (state == Qt::Checked) {
        // A widget's own style sheet overrides the skin's, so the unchecked branches write their
        // colours out too. The 2 pixel frame matches the border eventFilter leaves around the
        // plan.
        m_pLayoutLabel->setStyleSheet("border: 2px solid #1890ff; background-color: #d9dbdf;");
        m_pNameLabel->setStyleSheet("color: #1890ff;");
    } else if (IsDark()) {
        m_pLayoutLabel->setStyleSheet("border: 1px solid #b4b4b4; background-color: #515151;");
        m_pNameLabel->setStyleSheet("color: #ffffff;");
    } else {
        m_pLayoutLabel->setStyleSheet("border: 1px solid #b4b4b4; background-color: #d9dbdf;");
        m_pNameLabel->setStyleSheet("color: #272e36;");
    }
}

bool CPlanTourThumbNailDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QWidget::eventFilter(watched, event);
    if (watched == m_pLayoutLabel && event->type() == QEvent::Paint) {
        // The label's own background and check frame first, then the plan
        // inside the frame.
        m_pLayoutLabel->removeEventFilter(this);
        // The filter is off the label during this send; otherwise the paint event would come
        // straight back here and recurse without end.
        QCoreApplication::sendEvent(m_pLayoutLabel, event);
        m_pLayoutLabel->installEventFilter(this);
        PaintMiniature(m_pLayoutLabel, *m_plan, 2, 4);
        // Ends the delivery: the label has already painted, and a second pass would draw its
        // background over the plan.
        return true;
    }
    return handled;
}

void CPlanTourThumbNailDlg::mousePressEvent(QMouseEvent* event)
{
    // The check box handles left presses on itself, so a click there is not toggled a second time
    // here.
    if (event->button() == Qt::LeftButton)
        m_pCheckBox->toggle();
    QWidget::mousePressEvent(event);
}

// ---- the editor's tile ---------------------------------------------------------------------------

CPrePlanTourThumbNailDlg::CPrePlanTourThumbNailDlg(CPrePlanTourDlg* owner, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_pOwner(owner)
{
    EnsurePrePlanArt();
    setObjectName("CPrePlanTourThumbNailDlg");
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(1);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(3, 3, 3, 1);
    m_pLayoutLabel = new QLabel(this);
    m_pLayoutLabel->setObjectName("preplanTourLayout");
    m_pLayoutLabel->setFixedSize(174, 86);
    m_pLayoutLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_pLayoutLabel->installEventFilter(this);
    top->addWidget(m_pLayoutLabel);
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(6, 3, 3, 3);
    m_pNameLabel = new QLabel(this);
    m_pNameLabel->setObjectName("preplanTourName");
    m_pNameLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_pDelBtn = new PicButton(this);
    m_pDelBtn->setObjectName("preplanTourDelBtn");
    m_pDelBtn->setPicName(":/PrePlan/PrePlanDel");
    bottom->addWidget(m_pNameLabel);
    bottom->addStretch();
    bottom->addWidget(m_pDelBtn);
    mainLayout->addLayout(top);
    mainLayout->addLayout(bottom);

    // Belongs to no layout, so it can lie over the miniature; showNumber raises it above its
    // siblings.
    m_pNumberLabel = new QLabel(this);
    m_pNumberLabel->setObjectName("preplanTourNumber");
    m_pNumberLabel->setAlignment(Qt::AlignCenter);
    // Its colours are the skin's (white on the accent, readable in both skins).
    QFont font("Microsoft YaHei");
    font.setPointSize(10);
    font.setWeight(63);
    m_pNumberLabel->setFont(font);
    m_pNumberLabel->setFixedSize(15, 15);
    m_pNumberLabel->move(5, 5);
    m_pNumberLabel->hide();

    connect(m_pDelBtn, &QPushButton::clicked, this, &CPrePlanTourThumbNailDlg::sltDelTourThumbnail);
}

void CPrePlanTourThumbNailDlg::showName(const QString& name)
{
    const QString shown = QFontMetrics(m_pNameLabel->font()).elidedText(name, Qt::ElideRight, kTourNameWidth);
    m_pNameLabel->setText(shown);
    // A name that fits clears the tool tip, so one left from an earlier, longer name does not
    // linger.
    m_pNameLabel->setToolTip(shown == name ? QString() : name);
}

void CPrePlanTourThumbNailDlg::setPlan(const PrePlanInfo_t& plan)
{
    m_plan = plan;
    // The picture must be told of new content before the repaint is asked for. The order number is
    // not touched by a new plan.
    m_miniature.invalidate();
    showName(Decoded(plan.planName));
    m_pLayoutLabel->update();
}

void CPrePlanTourThumbNailDlg::updatePlan(const PrePlanInfo_t& plan)
{
    // The whole record is replaced, its name included: planName() and the delete signal follow the
    // new record while the label keeps its text.
    m_plan = plan;
    m_miniature.invalidate();
    m_pLayoutLabel->update();
}

void CPrePlanTourThumbNailDlg::setPlanName(const QString& name)
{
    showName(name);
    // Keeps the full name in the record, whatever the label had to cut, so planName() and
    // tourEntry() answer with the new name.
    m_plan.planName = name.toLocal8Bit().toStdString();
}

QString CPrePlanTourThumbNailDlg::planName() const
{
    return Decoded(m_plan.planName);
}

QString CPrePlanTourThumbNailDlg::ctrId() const
{
    return Decoded(m_plan.ctrlId);
}

QString CPrePlanTourThumbNailDlg::firstPartName() const
{
    // Only type 3 is put together from two named plans; for other types the result is a null
    // string, whatever the record's fields hold.
    return m_plan.planType == 3 ? Decoded(m_plan.videoPlanName) : QString();
}

QString CPrePlanTourThumbNailDlg::secondPartName() const
{
    return m_plan.planType == 3 ? Decoded(m_plan.additionalPlanName) : QString();
}

void CPrePlanTourThumbNailDlg::showNumber(int n)
{
    // Two or three digits widen the square rather than being cut.
    const QString text = QString::number(n);
    m_pNumberLabel->setText(text);
    // A text 14 pixels wide gives max(15, 18) = 18; one 7 pixels wide gives max(15, 11) = 15, the
    // plain square.
    m_pNumberLabel->setFixedSize(std::max(15, QFontMetrics(m_pNumberLabel->font()).horizontalAdvance(text) + 4), 15);
    m_pNumberLabel->show();
    m_pNumberLabel->raise();
}

void CPrePlanTourThumbNailDlg::setOrderNumber(int n)
{
    // Does not number the tile: without m_bNumbered the value is stored but stays unseen.
    m_nOrderNumber = n;
    if (m_bNumbered)
        showNumber(n);
}

void CPrePlanTourThumbNailDlg::setNumbered(int n)
{
    m_nOrderNumber = n;
    m_bNumbered = true;
    showNumber(n);
}

CPrePlanTourThumbNailDlg::TourEntry CPrePlanTourThumbNailDlg::tourEntry() const
{
    // The number is passed on whether or not the tile is numbered, and is -1 after a release, so
    // isNumbered() tells which entries count.
    return TourEntry{m_nOrderNumber, planName(), ctrId()};
}

void CPrePlanTourThumbNailDlg::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !m_pOwner)
        return;
    if (m_bNumbered) {
        // The owner is called while the tile still holds its number and counts as numbered;
        // anything it sets on this tile meanwhile is overwritten by the clearing that follows.
        m_pOwner->releaseOrderNumber(m_nOrderNumber);
        m_nOrderNumber = -1;
        m_pNumberLabel->clear();
        m_pNumberLabel->hide();
        m_bNumbered = false;
    } else {
        setNumbered(m_pOwner->getNextOrderNumber());
    }
}

void CPrePlanTourThumbNailDlg::sltDelTourThumbnail()
{
    QPointer<CPrePlanTourThumbNailDlg> self(this);
    const int answer = NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("Whether to delete the plan of the plan list?"),
                                                            NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel);
    // The question runs an event loop: the tile, its editor or its whole
    // panel may have gone meanwhile.
    if (!self || answer != NXGUI::NxMessageBox::Ok)
        return;
    // The tile removes nothing itself. Receivers get the name from the record, since the label's
    // text may be elided.
    emit sgDelTourThumbnail(planName());
}

bool CPrePlanTourThumbNailDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pLayoutLabel && event->type() == QEvent::Paint) {
        PlanPreviewPicture::Look look;
        look.size = m_pLayoutLabel->size();
        // The 174 by 86 label gives a drawing area of 172 by 84.
        look.area = look.size - QSize(2, 2);
        // The pen a painter on the label starts with.
        look.pen = m_pLayoutLabel->palette().color(m_pLayoutLabel->foregroundRole());
        look.windows = TourMiniatureWindows(m_plan);
        look.background = TourMiniatureBackground(m_plan);
        look.captions = TourMiniatureCaptions(m_plan);
        // The block closes this painter before the label's own paint event opens one, as Qt allows
        // a single active painter on a device.
        QPainter painter(m_pLayoutLabel);
        m_miniature.draw(painter, m_plan, look);
    }
    // Unlike in the chooser's tile, the event goes on to the label, so anything the label draws
    // itself lands on top of the miniature.
    return QFrame::eventFilter(watched, event);
}

void CPrePlanTourThumbNailDlg::enterEvent(QEvent*)
{
    m_bHovered = true;
    update();
}

void CPrePlanTourThumbNailDlg::leaveEvent(QEvent*)
{
    m_bHovered = false;
    update();
}

void CPrePlanTourThumbNailDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bHovered)
        drawShadowRect(&painter, 3, 3, width(), height(), QColor("#00B0FF"));
    // Filled after the hover shadow, so only the 3 pixel rim can keep the accent colour: a 180 by
    // 100 tile is filled from (3, 3) over 174 by 94.
    painter.fillRect(QRect(3, 3, width() - 6, height() - 6), QColor(IsDark() ? "#292929" : "#d9dbdf"));
}
