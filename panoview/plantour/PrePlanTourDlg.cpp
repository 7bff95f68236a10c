/*
 * Keeps an ordered list of tour tiles, lets the operator number them and starts a tour from the
 * numbered ones. Tiles enter from the chooser without a number, or from a stored tour already
 * numbered, and both ways go through addPrePlanTourThumbNail. Removals meet in removeThumbNail,
 * which also keeps the order numbers dense. Starting goes through the notifier, which registers
 * for the tour's notices first and then reports the running state. The plan cache set by
 * setTVWallInfo supplies plans for the chooser, stored tours and refreshes.
 */
#include "PrePlanTourDlg.h"

#include "PlanTourSelectorDlg.h"
#include "PrePlan/PrePlanThumbnailCache.h"
#include "PrePlanTourNotice.h"
#include "PrePlanTourThumbnail.h"
#include "planlayout/PlanLayout.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

using Panolink::PrePlanInfo_t;
using Panolink::PrePlanTour_t;

namespace {

// Both bounds are themselves allowed by the range tests: 300 stays and 301 becomes 300, 9 becomes
// 10.
const int kMinInterval = 10;
const int kMaxInterval = 300;

} // namespace

CPrePlanTourDlg::CPrePlanTourDlg(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName("CPrePlanTourDlg");
    resetOrderNumbers();
    buildWidgets();
}

CPrePlanTourDlg::~CPrePlanTourDlg()
{
    // Tiles are children of the column and go with the editor; the notifier
    // releases its registration first, so no notice outlives it.
    m_listThumbNails.clear();
    // The notifier was created without a parent, so Qt's child cleanup would not delete it.
    delete m_pNotice;
    m_pNotice = nullptr;
}

// Runs once, from the constructor. The chooser and the notifier are created here too, so the other
// methods use both pointers without testing them.
void CPrePlanTourDlg::buildWidgets()
{
    m_pMainLayout = new QVBoxLayout(this);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->setAlignment(Qt::AlignHCenter);

    m_pSelector = new CPlanTourSelectorDlg(this);
    m_pSelector->setFixedSize(192, 342);
    // The chooser is modal but opened with show(), which returns at once, so the choice comes back
    // through the signal connected below.
    m_pSelector->setModal(true);
    connect(m_pSelector, &CPlanTourSelectorDlg::sgBtnOKClicked, this, &CPrePlanTourDlg::sltCreateTourThumbNails);
    m_pNotice = new CPrePlanTourNotice();

    m_pTopLayout = new QHBoxLayout();
    m_pTopLayout->addStretch();
    m_pAddBtn = new QPushButton(this);
    m_pAddBtn->setObjectName("AddTourBtn");
    m_pAddBtn->setToolTip(tr("Add will be toured plans"));
    m_pAddBtn->setFixedSize(16, 16);
    connect(m_pAddBtn, &QPushButton::clicked, this, &CPrePlanTourDlg::sltShowTourSelectorDlg);
    m_pClearBtn = new QPushButton(this);
    m_pClearBtn->setObjectName("ClearAllBtn");
    m_pClearBtn->setToolTip(tr("Clear tour plans"));
    m_pClearBtn->setFixedSize(16, 16);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CPrePlanTourDlg::sltClearAllPrePlan);
    m_pTopLayout->addWidget(m_pAddBtn);
    m_pTopLayout->addWidget(m_pClearBtn);

    m_pThumbLayout = new QBoxLayout(QBoxLayout::BottomToTop);
    m_pThumbLayout->setAlignment(Qt::AlignHCenter);
    m_pThumbLayout->setSpacing(5);
    m_pThumbLayout->setContentsMargins(3, 0, 3, 0);
    // In a bottom-to-top layout the first item lies lowest. This stretch therefore fills the space
    // under the tiles and pushes them up, with the newest on top.
    m_pThumbLayout->addStretch();
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName("planTourArea");
    m_pScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFixedWidth(200);
    m_pScrollArea->setStyleSheet("QScrollArea { border: none; }");
    m_pThumbContainer = new QWidget(m_pScrollArea);
    m_pThumbContainer->setObjectName("planTourTiles");
    m_pThumbContainer->setLayout(m_pThumbLayout);
    m_pScrollArea->setWidget(m_pThumbContainer);

    // The interval and its unit, then Start below the unit: the section is
    // 200 pixels wide, too narrow for the four side by side.
    m_pBottomLayout = new QHBoxLayout();
    m_pBottomLayout->setSpacing(4);
    m_pBottomLayout->setContentsMargins(5, 0, 5, 0);
    auto* intervalLabel = new QLabel(tr("Interval"), this);
    intervalLabel->setObjectName("tourIntervalLabel");
    m_pIntervalEdit = new QLineEdit(this);
    m_pIntervalEdit->setObjectName("tourIntervalEdit");
    m_pIntervalEdit->setPlaceholderText("10~300");
    m_pIntervalEdit->setMaxLength(3);
    m_pIntervalEdit->setFixedWidth(QFontMetrics(m_pIntervalEdit->font()).horizontalAdvance("10~300") + 14);
    // The two signals split the range check. The upper limit applies on every change, but the
    // lower one has to wait until editing ends: someone typing 15 passes through 1, which would
    // otherwise turn into 10 at once.
    connect(m_pIntervalEdit, &QLineEdit::editingFinished, this, &CPrePlanTourDlg::sltCheckTourInterval);
    connect(m_pIntervalEdit, &QLineEdit::textChanged, this, &CPrePlanTourDlg::sltAutoFixedTourInterval);
    auto* secondsLabel = new QLabel(tr("Seconds(10-300)"), this);
    secondsLabel->setObjectName("tourSecondsLabel");
    m_pStartBtn = new QPushButton(tr("Start"), this);
    m_pStartBtn->setObjectName("StartTourBtn");
    // The button is at least 48 pixels wide and grows when a translated caption needs more.
    m_pStartBtn->setFixedWidth(std::max(48, m_pStartBtn->sizeHint().width()));
    connect(m_pStartBtn, &QPushButton::clicked, this, &CPrePlanTourDlg::sltStartTour);
    m_pBottomLayout->addWidget(intervalLabel);
    m_pBottomLayout->addWidget(m_pIntervalEdit);
    m_pBottomLayout->addStretch();
    auto* startRow = new QHBoxLayout();
    startRow->setSpacing(4);
    startRow->setContentsMargins(5, 0, 5, 5);
    startRow->addWidget(secondsLabel);
    startRow->addStretch();
    startRow->addWidget(m_pStartBtn);

    m_pMainLayout->addLayout(m_pTopLayout);
    m_pMainLayout->addWidget(m_pScrollArea);
    m_pMainLayout->addLayout(m_pBottomLayout);
    m_pMainLayout->addLayout(startRow);
}

void CPrePlanTourDlg::paintEvent(QPaintEvent*)
{
    // A plain QWidget subclass does not paint its style sheet background by itself; drawing
    // PE_Widget through the style does that.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CPrePlanTourDlg::setTVWallInfo(long devId, int wallId, CPrePlanCache* cache)
{
    // Only stores the values: tiles and registration stay as they are. The cache is not owned and
    // must outlive its use here; a null cache is allowed, and the methods that read it test for
    // that.
    m_lDeviceID = devId;
    m_nTVWallID = wallId;
    m_pCache = cache;
}

// ---- order numbers -------------------------------------------------------------------------------

int CPrePlanTourDlg::getNextOrderNumber()
{
    // Numbers given back are used again before new ones, smallest first. With 1, 2 and 3 handed
    // out and 2 given back, the next calls return 2 and then 4.
    if (!m_givenBack.empty()) {
        const int n = *m_givenBack.begin();
        m_givenBack.erase(m_givenBack.begin());
        return n;
    }
    return m_nCounter++;
}

void CPrePlanTourDlg::releaseOrderNumber(int n)
{
    // The counter is not lowered, as higher numbers may still be in use. Give back only a number
    // that no tile carries any more, or it would be handed out twice.
    m_givenBack.insert(n);
}

void CPrePlanTourDlg::resetOrderNumbers()
{
    // Both parts must be reset together: a number left in the set would be handed out a second
    // time once the counter reached it.
    m_givenBack.clear();
    m_nCounter = 1;
}

// ---- tiles ---------------------------------------------------------------------------------------

bool CPrePlanTourDlg::addPrePlanTourThumbNail(const PrePlanInfo_t& plan, QString& errorText)
{
    // Names are not compared here; sltCreateTourThumbNails refuses duplicates before it calls
    // this. The new tile gets no order number from this method.
    auto* tile = new (std::nothrow) CPrePlanTourThumbNailDlg(this);
    if (!tile) {
        errorText = tr("new CPrePlanTourThumbNailDlg failed");
        return false;
    }
    connect(tile, &CPrePlanTourThumbNailDlg::sgDelTourThumbnail, this, &CPrePlanTourDlg::sltDelPrePlan);
    tile->setPlan(plan);
    m_listThumbNails.append(tile);
    // Adding the tile to the layout also makes it a child of the column's container instead of
    // this editor.
    m_pThumbLayout->addWidget(tile, 0, Qt::AlignHCenter);
    return true;
}

void CPrePlanTourDlg::removeThumbNail(CPrePlanTourThumbNailDlg* tile, bool renumber)
{
    // The tile lives on until the event loop deletes it, so its signal is cut first and cannot ask
    // for a second removal. That delay also makes it valid to read its number further down.
    disconnect(tile, &CPrePlanTourThumbNailDlg::sgDelTourThumbnail, this, &CPrePlanTourDlg::sltDelPrePlan);
    tile->close();
    m_pThumbLayout->removeWidget(tile);
    m_listThumbNails.removeOne(tile);
    tile->deleteLater();
    if (!renumber || !tile->isNumbered())
        return;
    // Every number above the removed one moves down, given-back ones too,
    // so no number is ever handed out twice.
    const int removed = tile->orderNumber();
    // For example, tiles 1, 2, 3 and 5 with 4 given back and the counter at 6: removing 2 leaves
    // tiles 1, 2 and 4, turns the given-back 4 into 3 and sets the counter to 5. The next numbers
    // are then 3 and 5.
    --m_nCounter;
    for (CPrePlanTourThumbNailDlg* other : m_listThumbNails)
        if (other->orderNumber() > removed)
            other->setOrderNumber(other->orderNumber() - 1);
    // Elements of a std::set cannot be changed in place, so the lowered numbers go into a new set
    // that replaces the old one.
    std::set<int> lowered;
    for (int n : m_givenBack)
        lowered.insert(n > removed ? n - 1 : n);
    m_givenBack.swap(lowered);
}

void CPrePlanTourDlg::clearTourThumbNails()
{
    // The loop runs over a copy because removeThumbNail takes each tile out of m_listThumbNails.
    // Renumbering is skipped, since all numbers are reset at the end.
    const QList<CPrePlanTourThumbNailDlg*> tiles = m_listThumbNails;
    for (CPrePlanTourThumbNailDlg* tile : tiles)
        removeThumbNail(tile, false);
    m_listThumbNails.clear();
    resetOrderNumbers();
}

bool CPrePlanTourDlg::delOneThumbNail(const QString& name)
{
    // An empty list counts as success, so false means that there are tiles but none with this
    // name. The name alone decides, and the first match goes.
    if (m_listThumbNails.isEmpty())
        return true;
    for (CPrePlanTourThumbNailDlg* tile : m_listThumbNails)
        if (tile->planName() == name) {
            // The removal changes the list being walked, so the loop must end here.
            removeThumbNail(tile, true);
            return true;
        }
    return false;
}

bool CPrePlanTourDlg::addTouringThumbNails(const PrePlanTour_t& tour)
{
    // The current list is dropped even if the stored tour turns out empty. False is returned only
    // when a tile cannot be created, and the tiles added before that stay.
    clearTourThumbNails();
    int highest = 0;
    for (std::size_t i = 0; i < tour.planNames.size(); ++i) {
        const QString name = QString::fromLocal8Bit(tour.planNames[i].c_str());
        PrePlanInfo_t plan;
        if (!m_pCache || !m_pCache->findPrePlanInAll(name, plan)) {
            Foundation::Log(Foundation::LogLevel::Info, "Can not find %s planInfo\n", tour.planNames[i].c_str());
            continue;
        }
        QString error;
        if (!addPrePlanTourThumbNail(plan, error)) {
            Foundation::Log(Foundation::LogLevel::Warning, "Add addPrePlanTourThumbNail failed\n");
            return false;
        }
        // The number is the plan's position in the stored tour plus one. With three names of which
        // the second is unknown, the tiles get 1 and 3 and the counter goes to 4.
        highest = static_cast<int>(i) + 1;
        m_listThumbNails.last()->setNumbered(highest);
        // A plan the cache does not know leaves a gap: count on from the
        // highest number, not from the number of tiles.
        m_nCounter = highest + 1;
    }
    return true;
}

// ---- registration and running state ------------------------------------------------------------

bool CPrePlanTourDlg::regPrePalnTourCallBack(long devId, int wallId)
{
    return m_pNotice->attachPrePlanTour(devId, wallId) == 0;
}

void CPrePlanTourDlg::setTourRunning(long devId, const QString& interval, bool showInterval)
{
    // With showInterval false the field keeps what the operator typed, as when the tour is started
    // here. Either way status 1 goes out through the notifier, with an empty plan name.
    if (showInterval)
        m_pIntervalEdit->setText(interval);
    m_pNotice->sendTourInfo(1, devId, m_nTVWallID, QString());
}

// ---- operator actions ----------------------------------------------------------------------------

void CPrePlanTourDlg::sltShowTourSelectorDlg()
{
    QVector<PrePlanInfo_t> plans;
    // Without a cache the list stays empty and the chooser opens without tiles.
    if (m_pCache)
        m_pCache->getAllPrePlans(plans);
    QString error;
    if (!m_pSelector->setPlans(plans, error)) {
        Foundation::Log(Foundation::LogLevel::Info, "sltShowTourSelectorDlg failed");
        return;
    }
    // The dialog is a window of its own and is placed in screen coordinates. With the 16-pixel add
    // button, x is 16 - 1 - 20 = -5, slightly left of this editor's edge.
    m_pSelector->move(mapToGlobal(QPoint(m_pAddBtn->width() - 1 - 20, 25)));
    m_pSelector->show();
}

void CPrePlanTourDlg::sltCreateTourThumbNails()
{
    QVector<PrePlanInfo_t> chosen;
    m_pSelector->takeCheckedPlans(chosen);
    if (chosen.isEmpty())
        return;
    // The selection is taken whole or not at all. If one of two chosen plans is already listed, a
    // notice names it, neither is added and the chooser stays open. The list is checked completely
    // first, so that every duplicate gets its notice.
    bool duplicate = false;
    for (const PrePlanInfo_t& plan : chosen) {
        const QString name = QString::fromLocal8Bit(plan.planName.c_str());
        for (CPrePlanTourThumbNailDlg* tile : m_listThumbNails)
            if (tile->planName() == name) {
                NotifyManager::addNotify(name + tr(" has been added"), 1);
                duplicate = true;
            }
    }
    if (duplicate)
        return;
    for (const PrePlanInfo_t& plan : chosen) {
        QString error;
        if (!addPrePlanTourThumbNail(plan, error)) {
            Foundation::Log(Foundation::LogLevel::Info, "addPrePlanTourThumbNail failed : %s",
                            error.toLocal8Bit().constData());
            return;
        }
    }
    // Reached only when every chosen plan has its tile; the earlier returns leave the chooser
    // open.
    m_pSelector->hide();
}

void CPrePlanTourDlg::sltClearAllPrePlan()
{
    if (m_listThumbNails.isEmpty()) {
        NotifyManager::addNotify(tr("The current plan list is empty!"), 1);
        return;
    }
    // Turns null if the editor is destroyed, so it can be tested after the question when this
    // itself may no longer be used.
    QPointer<CPrePlanTourDlg> self(this);
    const int answer = NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("Whether to delete the plan list"),
                                                            NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel);
    // The question runs an event loop: the panel may have gone meanwhile.
    if (!self || answer != NXGUI::NxMessageBox::Ok)
        return;
    clearTourThumbNails();
}

namespace {

// Empty or non-numeric text gives 0, which lies below the minimum, so callers can treat it as a
// value that is too small.
int IntervalValue(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

void CPrePlanTourDlg::sltAutoFixedTourInterval(QString strText)
{
    // Setting the text emits textChanged again and re-enters this slot once. 450 becomes 300, and
    // 300 no longer exceeds the limit, so it ends there.
    if (IntervalValue(strText) > kMaxInterval)
        m_pIntervalEdit->setText(QString::number(kMaxInterval));
}

void CPrePlanTourDlg::sltCheckTourInterval()
{
    // Leaves a usable number behind once editing ends: 7 becomes 10, and so does an emptied field,
    // which reads as 0. Text within the range is also replaced by 10 if isValidCtrID refuses it.
    const QString text = m_pIntervalEdit->text();
    const int value = IntervalValue(text);
    if (value > kMaxInterval)
        m_pIntervalEdit->setText(QString::number(kMaxInterval));
    else if (value < kMinInterval || !isValidCtrID(text))
        m_pIntervalEdit->setText(QString::number(kMinInterval));
}

void CPrePlanTourDlg::sltStartTour()
{
    const QString interval = m_pIntervalEdit->text().trimmed();
    if (interval.isEmpty()) {
        NotifyManager::addNotify(tr("Please Input tour interval"), 1);
        return;
    }
    // Tiles without a number stay in the list but do not take part in the tour.
    std::vector<CPrePlanTourThumbNailDlg::TourEntry> entries;
    for (CPrePlanTourThumbNailDlg* tile : m_listThumbNails)
        if (tile->isNumbered())
            entries.push_back(tile->tourEntry());
    if (entries.size() < 2) {
        NotifyManager::addNotify(tr("Number at least two plans: click their tiles in touring order"), 1);
        return;
    }
    // The device keeps 64 plans: a longer tour would run through others than chosen.
    if (entries.size() > static_cast<std::size_t>(kMaxTourPlans)) {
        NotifyManager::addNotify(tr("Start PrePlantour failed"), 1);
        return;
    }
    // The list is in the order of adding, the tour in the order of numbers. A tile numbered 3 that
    // was added before one numbered 1 is sent second. Gaps do no harm, as only the order is used,
    // not the numbers.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CPrePlanTourThumbNailDlg::TourEntry& a, const CPrePlanTourThumbNailDlg::TourEntry& b) {
                         return a.orderNumber < b.orderNumber;
                     });
    PrePlanTour_t tour;
    tour.interval = interval.toInt();
    // Names and ids are filled in step: the same index in both lists means the same plan.
    for (const CPrePlanTourThumbNailDlg::TourEntry& entry : entries) {
        tour.planNames.push_back(entry.name.toLocal8Bit().toStdString());
        tour.planIds.push_back(entry.ctrId.toLocal8Bit().toStdString());
    }
    // Success here means that the notices are registered and the start was handed on. If the start
    // is refused later, the notifier takes the running state back.
    if (m_pNotice->startPrePlanTour(m_lDeviceID, m_nTVWallID, &tour))
        setTourRunning(m_lDeviceID, QString(), false);
    else
        NotifyManager::addNotify(tr("Start PrePlantour failed"), 1);
}

// ---- following the plan pages --------------------------------------------------------------------

void CPrePlanTourDlg::sltDelPrePlan(QString strPlanName)
{
    if (!delOneThumbNail(strPlanName))
        Foundation::Log(Foundation::LogLevel::Warning, "%s : delOneThumbNail failed\n",
                        strPlanName.toLocal8Bit().constData());
}

void CPrePlanTourDlg::sltDelTourPreplan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID)
{
    if (m_listThumbNails.isEmpty())
        return;
    // Type, name and control id must all match, so a plan of another type with the same name keeps
    // its tile. An empty name or id matches nothing and ends in the log line.
    if (!strPrePlanName.isEmpty() && !strPrePlanCtrID.isEmpty())
        for (CPrePlanTourThumbNailDlg* tile : m_listThumbNails)
            if (tile->planType() == nPrePlanType && tile->planName() == strPrePlanName &&
                tile->ctrId() == strPrePlanCtrID) {
                removeThumbNail(tile, true);
                return;
            }
    Foundation::Log(Foundation::LogLevel::Warning, "==DelTourPrePlan %d %s %s failed====\n", nPrePlanType,
                    strPrePlanName.toLocal8Bit().constData(), strPrePlanCtrID.toLocal8Bit().constData());
}

void CPrePlanTourDlg::sltModifyTourPrePlanName(int nPrePlanType, QString strOldPrePlanName,
                                               QString strNewPrePlanName, QString strPrePlanCtrID)
{
    for (CPrePlanTourThumbNailDlg* tile : m_listThumbNails)
        if (tile->planType() == nPrePlanType && tile->planName() == strOldPrePlanName &&
            tile->ctrId() == strPrePlanCtrID) {
            // The tile carries the plan under the old name until this call, so later lookups must
            // use the new one. Order number and position are not touched here.
            tile->setPlanName(strNewPrePlanName);
            return;
        }
}

void CPrePlanTourDlg::sltModifyTourPrePlanCtrID(int nPrePlanType, QString strPrePlanName, QString strOldCtrID,
                                                QString strNewCtrID)
{
    for (CPrePlanTourThumbNailDlg* tile : m_listThumbNails)
        if (tile->planType() == nPrePlanType && tile->planName() == strPrePlanName && tile->ctrId() == strOldCtrID) {
            // Works on a copy of the tile's plan with only the id replaced and hands it back
            // through updatePlan.
            PrePlanInfo_t plan = tile->planInfo();
            plan.ctrlId = strNewCtrID.toLocal8Bit().toStdString();
            tile->updatePlan(plan);
            return;
        }
}

void CPrePlanTourDlg::sltUpdateTourPreplan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID)
{
    if (m_listThumbNails.isEmpty() || !m_pCache)
        return;
    PrePlanInfo_t plan;
    // The plan pages pass only type, name and id; the content is read from the cache. If the cache
    // does not find the plan, the tiles keep what they show.
    if (!m_pCache->findPrePlan(nPrePlanType, strPrePlanName, strPrePlanCtrID, plan))
        return;
    // The loop does not stop at the first match: one changed plan can affect its own tile and also
    // tiles of combined plans that contain it.
    for (CPrePlanTourThumbNailDlg* tile : m_listThumbNails) {
        if (tile->planType() == nPrePlanType && tile->planName() == strPrePlanName &&
            tile->ctrId() == strPrePlanCtrID) {
            tile->setPlan(plan);
            continue;
        }
        // Type 3 is the combined plan. A changed plan of type 1 is compared with its first part
        // and one of type 2 with its second, so equal names of the wrong type do not match.
        const bool partOf = tile->planType() == 3 && ((nPrePlanType == 1 && tile->firstPartName() == strPrePlanName) ||
                                                      (nPrePlanType == 2 && tile->secondPartName() == strPrePlanName));
        if (!partOf)
            continue;
        // The combined plan shows its part's new content under its own name and id.
        PrePlanInfo_t combined = tile->planInfo();
        // Only the content fields are taken over. Copying the whole plan would replace the
        // combined plan's identity, and later lookups by type, name and id would miss the tile.
        combined.layout = plan.layout;
        combined.scenes = plan.scenes;
        combined.hasCaptions = plan.hasCaptions;
        combined.hasBackground = plan.hasBackground;
        tile->updatePlan(combined);
    }
}
