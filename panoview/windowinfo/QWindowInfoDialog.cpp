/*
 * Shows one wall window's number, name and rectangle in screen pixels, and moves the window to the
 * typed rectangle on OK. The constructor builds the form, takes the screen size from the parent
 * canvas and turns the given fractions into even pixels. OK first checks that the window is still
 * the one the dialog was opened for, then the lock, the even edges and the screen's limits. Only
 * then are the pixels scaled to wall units and passed to the canvas, or straight to the wall
 * service when the parent is no canvas.
 */
#include "QWindowInfoDialog.h"

#include "canvas/QTvWallOperateWidget.h"
#include "canvas/WallUnits.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/feedback/NotifyManager.h>
#include <services/tvwall/ITVWall.h>

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pixels of a fraction, made even (an odd value goes up by one) and capped.
int EvenPixels(double size, double fraction, int cap)
{
    // Adding 0.5 before the cast rounds to the nearest pixel. For size 1080 and fraction 0.334 the
    // product is 360.72, which rounds to 361 and is then raised to 362; the cap stops that raise
    // from passing the screen's edge.
    int value = static_cast<int>(size * fraction + 0.5);
    value += value % 2;
    return std::min(value, cap);
}

QLabel* FormLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setMinimumHeight(25);
    return label;
}

QLineEdit* FormEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(50, 25);
    return edit;
}

} // namespace

QWindowInfoDialog::QWindowInfoDialog(long devId, QString compositeId, int windowId, QString name,
                                     NXGUI::StructScaleRect rect, Panolink::ITVWall* pTvWall, bool locked,
                                     bool scenePreview, QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::Ok | NXGUI::NxCustomDialog::Cancel, parent,
                            NXGUI::NxDialog::CloseButtonHint),
      m_pTvWall(pTvWall), m_bLocked(locked), m_bScenePreview(scenePreview), m_lDevId(devId),
      m_strCompositeId(compositeId), m_iWindowId(windowId)
{
    // Comes first because the code below fills the labels and edits that it creates.
    BuildForm();
    SetTitle(tr("WindowInfo"));
    setFixedSize(298, 310);

    // The window is looked up now so that OK can later tell whether the same object is still
    // there. m_bOnCanvas is set only if it was found and the canvas shows this device; without it,
    // WindowStillShown has nothing to compare and lets OK go on.
    if (auto* pCanvas = qobject_cast<QTvWallOperateWidget*>(parent)) {
        pCanvas->GetScreenResolution(compositeId, &m_iScreenWidth, &m_iScreenHeight);
        const int screen = pCanvas->FindScreenIndex(compositeId);
        m_pWindow = pCanvas->GetWindowObject(screen, pCanvas->FindWindowIndex(screen, windowId));
        m_bOnCanvas = !m_pWindow.isNull() && pCanvas->GetDeviceId() == devId;
    }
    // With no known resolution the fields count in wall units: the scaling on OK then multiplies
    // and divides by the same number, and the division by zero it would otherwise meet is avoided.
    if (m_iScreenWidth == 0)
        m_iScreenWidth = static_cast<int>(WallUnits::kFull);
    if (m_iScreenHeight == 0)
        m_iScreenHeight = static_cast<int>(WallUnits::kFull);
    // The four edges are rounded, not the width and height, so windows that share an edge fraction
    // also share its pixel. On a screen 1920 wide, fractions 0.25 and 0.75 give 480 and 1440,
    // shown as X 480 and width 960.
    const int left = EvenPixels(m_iScreenWidth, rect.dLeft, m_iScreenWidth);
    const int top = EvenPixels(m_iScreenHeight, rect.dTop, m_iScreenHeight);
    const int right = EvenPixels(m_iScreenWidth, rect.dRight, m_iScreenWidth);
    const int bottom = EvenPixels(m_iScreenHeight, rect.dBottom, m_iScreenHeight);

    // Each validator limits one field alone. X 1000 and width 1000 both pass on a screen 1920 wide
    // though they end at 2000, so OK has to check the sums.
    m_pLeftLineEdit->setValidator(new QIntValidator(0, m_iScreenWidth, m_pLeftLineEdit));
    m_pWidthLineEdit->setValidator(new QIntValidator(0, m_iScreenWidth, m_pWidthLineEdit));
    m_pTopLineEdit->setValidator(new QIntValidator(0, m_iScreenHeight, m_pTopLineEdit));
    m_pHeightLineEdit->setValidator(new QIntValidator(0, m_iScreenHeight, m_pHeightLineEdit));

    // Counted from 1, as the window's title on the canvas counts it.
    m_pWndIdLabel->setText(QString::number(windowId + 1));
    m_pControlIdLabel->setText(name);
    m_pLeftLineEdit->setText(QString::number(left));
    m_pTopLineEdit->setText(QString::number(top));
    m_pWidthLineEdit->setText(QString::number(right - left));
    m_pHeightLineEdit->setText(QString::number(bottom - top));

    connect(this, &NxCustomDialog::SignalOkButtonClicked, this, &QWindowInfoDialog::sltOnSureBtnClicked);
    connect(this, &NxCustomDialog::SignalCancelButtonClicked, this, &QWindowInfoDialog::sltOnCancelBtnClicked);
    NXGUI::PressOnReturn(this, Button(Ok));
    NXGUI::CancelOnEscape(this);
}

void QWindowInfoDialog::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName("QWindowInfoDialog");
    auto* content = new QWidget();
    content->setObjectName("WindowInfoContent");
    content->setFixedSize(298, 200);

    // Captions and values stand in two separate columns, so their rows line up only because both
    // use heights of 25 and nearly equal spacing. A change to the rows of one has to be matched in
    // the other.
    auto* layoutWidget = new QWidget(content);
    layoutWidget->setObjectName("layoutWidget");
    layoutWidget->setGeometry(20, 0, 81, 191);
    auto* verticalLayout = new QVBoxLayout(layoutWidget);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(19);
    verticalLayout->setContentsMargins(0, 10, 0, 10);
    for (auto [name, text] : {std::pair<const char*, QString>{"label_2", tr("窗口ID")},
                              {"label_4", tr("控制编号")},
                              {"label_5", tr("窗口坐标")},
                              {"label_6", tr("窗口大小")}}) {
        QLabel* label = FormLabel(layoutWidget, name, text);
        label->setAlignment(Qt::AlignCenter);
        verticalLayout->addWidget(label);
    }

    auto* layoutWidget1 = new QWidget(content);
    layoutWidget1->setObjectName("layoutWidget1");
    layoutWidget1->setGeometry(110, 0, 161, 189);
    auto* verticalLayout2 = new QVBoxLayout(layoutWidget1);
    verticalLayout2->setObjectName("verticalLayout_2");
    verticalLayout2->setSpacing(20);
    verticalLayout2->setContentsMargins(0, 10, 0, 10);
    m_pWndIdLabel = FormLabel(layoutWidget1, "wndIdLabel", QString());
    m_pControlIdLabel = FormLabel(layoutWidget1, "controlIdLabel", QString());
    verticalLayout2->addWidget(m_pWndIdLabel);
    verticalLayout2->addWidget(m_pControlIdLabel);

    // The edits are passed as references to pointers, so each call sets the member that the
    // constructor and the OK handler use later.
    auto addPair = [&](const char* layoutName, const char* firstLabel, const QString& firstText, QLineEdit*& firstEdit,
                       const char* firstEditName, const char* secondLabel, const QString& secondText,
                       QLineEdit*& secondEdit, const char* secondEditName) {
        auto* row = new QHBoxLayout();
        row->setObjectName(layoutName);
        row->setSpacing(6);
        auto* a = new QLabel(firstText, layoutWidget1);
        a->setObjectName(firstLabel);
        a->setAlignment(Qt::AlignCenter);
        firstEdit = FormEdit(layoutWidget1, firstEditName);
        auto* b = new QLabel(secondText, layoutWidget1);
        b->setObjectName(secondLabel);
        b->setAlignment(Qt::AlignCenter);
        secondEdit = FormEdit(layoutWidget1, secondEditName);
        row->addWidget(a);
        row->addWidget(firstEdit);
        row->addWidget(b);
        row->addWidget(secondEdit);
        verticalLayout2->addLayout(row);
    };
    addPair("horizontalLayout", "xlabel", tr("X"), m_pLeftLineEdit, "leftLineEdit", "ylabel", tr("Y"),
            m_pTopLineEdit, "topLineEdit");
    addPair("horizontalLayout_2", "wlabel", tr("宽"), m_pWidthLineEdit, "widthLineEdit", "hlabel", tr("高"),
            m_pHeightLineEdit, "heightLineEdit");
    AddCentralWidget(content);
}

// Answers true when the window was not found on a canvas at construction, as there is nothing to
// compare with.
bool QWindowInfoDialog::WindowStillShown() const
{
    auto* pCanvas = qobject_cast<QTvWallOperateWidget*>(parentWidget());
    if (!m_bOnCanvas || !pCanvas)
        return true;
    if (m_pWindow.isNull() || pCanvas->GetDeviceId() != m_lDevId)
        return false;
    // Both indexes are looked up again, since other windows may have come or gone. Comparing the
    // object, not just the id, also catches a new window that took over the same id.
    const int screen = pCanvas->FindScreenIndex(m_strCompositeId);
    return pCanvas->GetWindowObject(screen, pCanvas->FindWindowIndex(screen, m_iWindowId)) ==
           m_pWindow.data();
}

// A vanished or locked window ends the dialog, since no edit could help; a bad value leaves it
// open so the operator can correct it.
void QWindowInfoDialog::sltOnSureBtnClicked()
{
    if (!WindowStillShown()) {
        NotifyManager::addNotify(tr("The window was closed meanwhile, nothing was moved."), 1);
        reject();
        return;
    }
    if (m_bLocked) {
        NotifyManager::addNotify(tr("Window locked!"), 1);
        close();
        return;
    }
    const int left = m_pLeftLineEdit->text().toInt();
    const int top = m_pTopLineEdit->text().toInt();
    const int right = left + m_pWidthLineEdit->text().toInt();
    const int bottom = top + m_pHeightLineEdit->text().toInt();
    // The edges are tested, not the width and height: X 100 with width 301 ends at 401 and is
    // refused.
    if (left % 2 != 0 || top % 2 != 0 || right % 2 != 0 || bottom % 2 != 0) {
        NotifyManager::addNotify(tr("Window coordinate should be even!"), 1);
        return;
    }
    // A rectangle past the screen's edge is refused where it is, so the
    // operator sees that nothing moved and which value to correct.
    if (right > m_iScreenWidth || bottom > m_iScreenHeight) {
        NotifyManager::addNotify(tr("The window must stay inside the screen!"), 1);
        // When both edges are past the screen, the width is picked first; the height gets its turn
        // on the next OK.
        QLineEdit* pPast = right > m_iScreenWidth ? m_pWidthLineEdit : m_pHeightLineEdit;
        pPast->setFocus();
        pPast->selectAll();
        return;
    }
    // Maps 0 to 0 and the full screen size to kFull, dropping any fraction: 960 of 1920 becomes
    // half of kFull. The rectangle holds four edges, not a width and height.
    auto scaled = [](int value, int size) { return static_cast<int>(WallUnits::kFull * value / size); };
    const Panolink::TVWallRect_t rect{scaled(left, m_iScreenWidth), scaled(top, m_iScreenHeight),
                                      scaled(right, m_iScreenWidth), scaled(bottom, m_iScreenHeight)};
    const int windowId = m_iWindowId;
    // A scene preview is changed through the canvas alone; this branch sends nothing to the wall
    // service.
    if (m_bScenePreview) {
        if (auto* pCanvas = qobject_cast<QTvWallOperateWidget*>(parentWidget()))
            pCanvas->MoveWindowLocal(m_lDevId, windowId, m_strCompositeId, rect.left, rect.top, rect.right,
                                     rect.bottom);
    } else if (auto* pCanvas = qobject_cast<QTvWallOperateWidget*>(parentWidget())) {
        // In the block's order, as the canvas's own moves.
        const long devId = m_lDevId;
        // Local copies let the request below capture values instead of this, so it does not depend
        // on the dialog still existing when it runs.
        const QString compositeId = m_strCompositeId;
        if (pCanvas->OrderWindowRequest(
                WindowRequests::Kind::Move, devId, compositeId, windowId,
                [devId, compositeId, windowId, rect](Panolink::ITVWall& tvWall, unsigned number) {
                    // The converted text lives only until this call returns, and &rect points at
                    // the lambda's own copy.
                    tvWall.moveWindow(devId, compositeId.toLocal8Bit().constData(), windowId, &rect, number);
                }) != 0)
            pCanvas->NoteMoveAsked(devId, compositeId, windowId, rect);
    } else if (m_pTvWall) {
        // Without a canvas there is no request order to join, so the move goes out directly and
        // carries no number.
        m_pTvWall->moveWindow(m_lDevId, m_strCompositeId.toLocal8Bit().constData(), windowId, &rect);
    }
    accept();
}

void QWindowInfoDialog::sltOnCancelBtnClicked()
{
    // The fields are read only on OK, so there is nothing to undo here.
    close();
}
