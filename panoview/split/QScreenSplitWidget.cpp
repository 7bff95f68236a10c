/*
 * Builds a pop-up of three rows (block, preset grids, manual rows and columns) and turns a click
 * into a split. InitSplitInfo has to run first, as it fills the block list and hands over the
 * wall's ids, scenes and interface. The preset buttons and the OK button share one slot, which
 * reads the block and grid, checks them against the block's scene, asks the operator and computes
 * the rectangles. With a wall interface the rectangles go to the wall, through the canvas's
 * request order if there is a canvas; without one, the canvas loads the grid as a local scene.
 */
#include "QScreenSplitWidget.h"

#include "canvas/QTvWallOperateWidget.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRegExpValidator>

#include <algorithm>

namespace {

// The name is the button's object name and also the key by which the click slot finds the size
// again. The size counts for rows and columns alike: 4 means 4 x 4, so 16 windows.
struct Preset {
    const char* name;
    int size;
};
const Preset kPresets[] = {{"pLayout1Btn", 1},   {"pLayout4Btn", 2},   {"pLayout9Btn", 3},
                           {"pLayout16Btn", 4},  {"pLayout25Btn", 5},  {"pLayout36Btn", 6}};

// The shortest side a window may have, in the 8192-unit coordinates of BuildSplitWindows. 163
// columns give 50.3 and pass; 164 give 49.95 and are refused.
constexpr double kMinCell = 50.0;

} // namespace

QScreenSplitWidget::QScreenSplitWidget(DeviceMgr::SDKDeviceMgrSvr* pDevMgrSvr, QTvWallOperateWidget* pCanvas,
                                       QWidget* parent)
    : QFrame(parent), m_pDevMgrSvr(pDevMgrSvr), m_pCanvas(pCanvas)
{
    setObjectName("QScreenSplitWidget");
    setWindowTitle("QScreenSplitWidget");
    // As a pop-up the widget is a window of its own despite its parent, and Qt closes it on a
    // click outside.
    setWindowFlags(windowFlags() | Qt::Popup);
    resize(249, 156);
    auto* grid = new QGridLayout(this);

    auto* screenRow = new QWidget(this);
    screenRow->setObjectName("widget");
    auto* screenLayout = new QHBoxLayout(screenRow);
    auto* screenLabel = new QLabel(tr("TV Wall"), screenRow);
    screenLabel->setObjectName("label");
    screenLabel->setMaximumWidth(50);
    m_pComboBox = new QComboBox(screenRow);
    m_pComboBox->setObjectName("comboBox");
    m_pComboBox->setView(new QListView(m_pComboBox));
    screenLayout->addWidget(screenLabel);
    screenLayout->addWidget(m_pComboBox, 1);

    auto* presetRow = new QWidget(this);
    presetRow->setObjectName("widget_3");
    auto* presetLayout = new QHBoxLayout(presetRow);
    presetLayout->setSpacing(12);
    for (const Preset& preset : kPresets) {
        auto* button = new QPushButton(presetRow);
        button->setObjectName(preset.name);
        button->setFixedSize(26, 26);
        presetLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, &QScreenSplitWidget::OnSplitScreenBtnClicked);
    }

    auto* manualRow = new QWidget(this);
    manualRow->setObjectName("widget_2");
    auto* manualLayout = new QHBoxLayout(manualRow);
    auto* manualLabel = new QLabel(tr("Manual"), manualRow);
    manualLabel->setObjectName("label_2");
    m_pRowEdit = new QLineEdit(manualRow);
    m_pRowEdit->setObjectName("mLineEdit");
    m_pRowEdit->setToolTip(tr("The row number must be between 1 and 20."));
    auto* times = new QLabel("X", manualRow);
    times->setObjectName("label_3");
    m_pColumnEdit = new QLineEdit(manualRow);
    m_pColumnEdit->setObjectName("nLineEdit");
    m_pColumnEdit->setToolTip(tr("The column number must be between 1 and 20."));
    // The validator limits what can be typed but not that something is typed: an empty field stays
    // possible and is refused in the click slot. Each validator is owned by its field.
    for (QLineEdit* edit : {m_pRowEdit, m_pColumnEdit})
        edit->setValidator(new QRegExpValidator(QRegExp("[1-9]|1[0-9]|20"), edit));
    auto* confirm = new QPushButton(tr("OK"), manualRow);
    confirm->setObjectName("pLayout_mxnBtn");
    connect(confirm, &QPushButton::clicked, this, &QScreenSplitWidget::OnSplitScreenBtnClicked);
    manualLayout->addWidget(manualLabel);
    manualLayout->addWidget(m_pRowEdit);
    manualLayout->addWidget(times);
    manualLayout->addWidget(m_pColumnEdit);
    manualLayout->addWidget(confirm);

    grid->addWidget(screenRow, 0, 0);
    grid->addWidget(presetRow, 1, 0);
    grid->addWidget(manualRow, 2, 0);
}

// Replaces everything kept from the previous opening. Screens and scenes are copied, but pTVWall
// is only borrowed and must stay alive as long as the dialog can use it. Each entry carries the
// composite id as its data, and that id, not the displayed name, is what the click slot works
// with.
void QScreenSplitWidget::InitSplitInfo(const ScreenSplitInfo_t& info)
{
    m_vecScreens = info.screens;
    m_vecScenes = info.scenes;
    m_devId = info.devId;
    m_tvWallId = info.tvWallId;
    m_pTVWall = info.pTVWall;
    m_pComboBox->clear();
    for (const Panolink::TVWallScreen_t& screen : m_vecScreens)
        m_pComboBox->addItem(QString::fromLocal8Bit(screen.name.c_str()),
                             QString::fromLocal8Bit(screen.compositeId.c_str()));
    // findData gives -1 for an id that is not listed. The combo box then stays on the first entry,
    // which Qt made current when it was added to the empty list.
    const int selected = m_pComboBox->findData(QString::fromLocal8Bit(info.selectedCompositeId.c_str()));
    if (selected >= 0)
        m_pComboBox->setCurrentIndex(selected);
}

// Gives the splitMode of the first scene with this id. The -1 for a block without a scene is below
// any window count, so the click slot refuses to split such a block.
int QScreenSplitWidget::GetSplitCapability(const QString& compositeId) const
{
    for (const Panolink::TVWallScene_t& scene : m_vecScenes)
        if (QString::fromLocal8Bit(scene.compositeId.c_str()) == compositeId)
            return scene.splitMode;
    return -1;
}

// Appends rows x cols windows to out, row by row from the top left, without clearing it first.
// When it returns false, out is unchanged.
bool QScreenSplitWidget::BuildSplitWindows(int rows, int cols, const QString&, std::vector<Panolink::WindowInfo_t>& out)
{
    if (rows <= 0 || cols <= 0)
        return false;
    const double w = 8192.0 / cols;
    const double h = 8192.0 / rows;
    if (w < kMinCell || h < kMinCell)
        return false;
    // The 0.5 added by the callers makes the cut to int round to the nearest unit. Edges come from
    // the cell's index, not from summed widths, so neighbours share an edge exactly: three columns
    // give 0, 2731, 5461 and 8192.
    auto bounded = [](double value) { return std::max(0, std::min(8192, static_cast<int>(value))); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Panolink::WindowInfo_t window;
            // Numbers run from 0 along the rows: in a grid of 2 rows and 3 columns, the last cell
            // gets 1 * 3 + 2 = 5.
            window.windowId = r * cols + c;
            window.zOrder = r * cols + c;
            window.rect.left = bounded(c * w + 0.5);
            window.rect.top = bounded(r * h + 0.5);
            window.rect.right = bounded((c + 1) * w + 0.5);
            window.rect.bottom = bounded((r + 1) * h + 0.5);
            out.push_back(window);
        }
    return true;
}

void QScreenSplitWidget::OnSplitScreenBtnClicked()
{
    auto* pButton = qobject_cast<QPushButton*>(sender());
    if (!pButton)
        return;
    const QString compositeId = m_pComboBox->currentData(Qt::UserRole).toString();
    const QString blockName = m_pComboBox->currentText();
    const int capability = GetSplitCapability(compositeId);
    int rows = 0;
    int cols = 0;
    if (pButton->objectName() == "pLayout_mxnBtn") {
        // toInt gives 0 for an empty field, which the range check below catches.
        rows = m_pRowEdit->text().toInt();
        cols = m_pColumnEdit->text().toInt();
    } else {
        for (const Preset& preset : kPresets)
            if (pButton->objectName() == preset.name)
                rows = cols = preset.size;
    }
    if (rows < 1 || cols < 1) {
        NotifyManager::addNotify(tr("Please Input Valid Rows and Cols!"), 1);
        return;
    }
    // The limit is on the number of windows, not on the shape: a capability of 16 allows 4 x 4 and
    // 2 x 8 but not 3 x 6, which needs 18.
    if (capability < rows * cols) {
        NotifyManager::addNotify(tr("Split failed! Exceeding the Split capability!"), 1);
        return;
    }
    // The question's modal box closes this pop-up; any answer but OK leaves it open as it was.
    const bool shown = isVisible();
    // The dialog may be destroyed while the question is open. The guard then turns null, and no
    // member may be touched after that.
    const QPointer<QScreenSplitWidget> self(this);
    // Asked over the page's window: the pop-up it would stand on goes at once.
    QWidget* over = parentWidget() ? parentWidget()->window() : this;
    // Names the block and the grid: what the operator agrees to is what is sent.
    // The grid reads as one word, never "2 x" on one line and "2" on the next.
    const QString grid = QString("%1\u00a0x\u00a0%2").arg(rows).arg(cols);
    // Both values go into one arg call, so a block name that itself contains "%2" is not taken for
    // the second placeholder.
    const QString question =
        tr("Splitting \"%1\" into %2 windows will clear its current scene. Are you sure you want to split?")
            .arg(blockName, grid);
    const int answer = NXGUI::NxMessageBox::ShowInformation(over, tr("Prompt"), question,
                                                            NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel);
    if (!self)
        return;
    if (answer != NXGUI::NxMessageBox::Ok) {
        if (shown && !isVisible())
            show();
        return;
    }
    std::vector<Panolink::WindowInfo_t> windows;
    if (!BuildSplitWindows(rows, cols, compositeId, windows)) {
        NotifyManager::addNotify(tr("Operation failed!"), 1);
        return;
    }
    const QByteArray localId = compositeId.toLocal8Bit();
    if (m_pTVWall) {
        std::vector<Panolink::TVWallRect_t> rects;
        for (const Panolink::WindowInfo_t& window : windows)
            rects.push_back(window.rect);
        // The request captures copies and not the dialog, so it still names this wall and block if
        // InitSplitInfo changes the members before it runs. It also converts the id itself, since
        // localId ends with this slot.
        const long devId = m_devId;
        const int wallId = m_tvWallId;
        // On the page the split takes its place in the block's order.
        if (m_pCanvas)
            m_pCanvas->OrderBlockRequest(
                WindowRequests::Kind::Split, devId, compositeId,
                [devId, wallId, compositeId, rects](Panolink::ITVWall& tvWall, unsigned number) {
                    tvWall.tvWallSplit(devId, wallId, compositeId.toLocal8Bit().constData(), rects, number);
                },
                QString());
        else
            m_pTVWall->tvWallSplit(devId, wallId, localId.constData(), rects);
    } else if (m_pCanvas) {
        // The canvas gets whole windows, with ids and z-order, where the wall gets only their
        // rectangles.
        Panolink::TVWallScene_t scene;
        scene.compositeId = localId.toStdString();
        scene.windows = windows;
        m_pCanvas->loadTvWallScene(m_devId, m_tvWallId, {scene}, false);
    }
    hide();
}
