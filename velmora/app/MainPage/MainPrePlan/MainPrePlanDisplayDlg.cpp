#include "MainPrePlanDisplayDlg.h"

#include <formkit/base/CommonFun.h>
#include <formkit/views/NxScrollBar.h>
#include <foundation/TaskPool.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {

// The check state a row had when its rule last ran: tells a change of the
// check state from any other change of the row. Unset on a new row, which
// reads as unchecked.
constexpr int kLastCheckRole = Qt::UserRole + 2;
// A device row's address, and whether its walls are still to read.
constexpr int kDeviceAddressRole = Qt::UserRole + 3;
constexpr int kWallsToReadRole = Qt::UserRole + 4;
// The walls a read device lists without their pre-plans (TvWallDevInfo::unreadWalls).
constexpr int kUnreadWallsRole = Qt::UserRole + 5;
// The number of the read of a device row under way on the pool (0: none).
constexpr int kReadingRole = Qt::UserRole + 6;
// A device row's name as the operator knows the device.
constexpr int kDeviceNameRole = Qt::UserRole + 7;

QString DeviceName(const QStandardItem* device)
{
    return device->data(kDeviceNameRole).toString();
}

// The devices opened together are read in two pool calls side by side: the
// reads then keep ahead of the GUI thread, which puts their rows in the list,
// and the back end keeps wall records for two reads at a time. More calls
// only hold more of the pool's workers.
constexpr std::size_t kWallReadChains = 2;

bool WallsToRead(const QModelIndex& index)
{
    return index.isValid() && !index.parent().isValid() && index.data(kWallsToReadRole).toBool();
}

// The TV-wall list's model: a device row whose walls are still to read has
// children, so that the view shows it closed with its arrow; the list reads
// them when the row opens. The tip of a wall row names its device, that of a
// pre-plan row its device and wall: made when asked from the rows above
// rather than kept in each of thousands of rows.
class DeviceTreeModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    bool hasChildren(const QModelIndex& parent) const override
    {
        return WallsToRead(parent) || QStandardItemModel::hasChildren(parent);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::ToolTipRole || !index.parent().isValid())
            return QStandardItemModel::data(index, role);
        const QModelIndex wall = index.parent().parent().isValid() ? index.parent() : index;
        const QString address = wall.parent().data(kDeviceAddressRole).toString();
        return wall == index ? address : address + " / " + wall.data(Qt::DisplayRole).toString();
    }
};

// The TV-wall list's view: a device's wall rows open one after another, with
// the view's geometry (scroll range, header) brought up to date once after
// all of them rather than after each.
class DeviceTreeView : public QTreeView {
public:
    void expandEach(const QModelIndexList& rows)
    {
        m_holding = true;
        for (const QModelIndex& row : rows)
            if (!isExpanded(row))
                expand(row);
        m_holding = false;
        if (m_held) {
            m_held = false;
            updateGeometries();
        }
    }

protected:
    void updateGeometries() override
    {
        if (m_holding)
            m_held = true;
        else
            QTreeView::updateGeometries();
    }

private:
    bool m_holding = false;
    bool m_held = false;
};

// The flags of a choice row: checkable, not editable.
Qt::ItemFlags ChoiceRowFlags(Qt::ItemFlags flags)
{
    return (flags | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable;
}

// A wall or pre-plan row of the TV-wall list. It keeps only its text and what
// changes; until then it reads as an unchecked choice row, and the choice it
// stands for is made when asked from its text and the rows above: tens of
// thousands of these are made as the devices open. The text is a member of
// its own, not an entry of the item's list of values, which would cost each
// row an allocation more.
class TvWallChoiceRow : public QStandardItem {
public:
    explicit TvWallChoiceRow(const QString& text) : m_text(text) {}
    QVariant data(int role) const override
    {
        if (role == kPlanSelectedRole)
            return QVariant::fromValue(choice());
        const QVariant stored = QStandardItem::data(role);
        if (stored.isValid())
            return stored;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_text;
        if (role == Qt::CheckStateRole)
            return int(Qt::Unchecked);
        if (role == Qt::UserRole - 1) // where a row keeps its flags
            return int(isPlanRow() ? PlanRowFlags() : WallRowFlags());
        return stored;
    }

private:
    QString m_text;

    static Qt::ItemFlags WallRowFlags()
    {
        static const Qt::ItemFlags flags = ChoiceRowFlags(QStandardItem().flags());
        return flags;
    }
    // A pre-plan row never has rows of its own: the view, told so, skips
    // asking for them and for whether it is open each time it lays out a
    // wall's rows (tens of thousands as the devices open).
    static Qt::ItemFlags PlanRowFlags() { return WallRowFlags() | Qt::ItemNeverHasChildren; }
    // Below a wall (itself below its device).
    bool isPlanRow() const { return parent() && parent()->parent(); }

    PlanSelectedBtnInfo choice() const
    {
        PlanSelectedBtnInfo info;
        info.nPlanType = PlanSelectedBtnInfo::TvWallPlan;
        const QStandardItem* wall = parent() && parent()->parent() ? parent() : this;
        if (wall != this)
            info.strPlanName = text();
        info.strTVWallName = wall->text();
        if (wall->parent())
            info.strDevIP = wall->parent()->data(kDeviceAddressRole).toString();
        return info;
    }
};

// A TV-wall choice by device, wall and pre-plan; a scene choice (no wall) by
// controller and scene.
bool SameChoice(const PlanSelectedBtnInfo& a, const PlanSelectedBtnInfo& b)
{
    return a.strDevIP == b.strDevIP && a.strTVWallName == b.strTVWallName && a.strPlanName == b.strPlanName;
}

// Reads go to the pool given. A null one lets go of the last pool: what was
// queued there is dropped (the pool may end before the list) and a fresh
// object takes the next reads; true then, the rows no longer waiting for the
// reads under way.
template <class Reads, class Take>
bool UseReadPool(std::unique_ptr<Reads>& reads, Foundation::TaskPool* pool, Take take)
{
    if (pool) {
        reads->setPool(pool);
        return false;
    }
    reads.reset(new Reads(take));
    return true;
}

} // namespace

CMainPrePlanTitleDlg::CMainPrePlanTitleDlg(const QString& title, QWidget* parent) : QFrame(parent)
{
    setObjectName("prePlanListTitle");
    m_pLayout = new QHBoxLayout(this);
    // Across the whole bar, centred: the sheet makes the title bold after the
    // label took its width from the plain font, and it would lose its last letter.
    m_pLabel = new QLabel(title, this);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pLayout->addWidget(m_pLabel);
}

CMainPlanDisplayBase::CMainPlanDisplayBase(const QString& title, int planType, QAbstractItemView* view, QWidget* parent,
                                           QStandardItemModel* model)
    : QFrame(parent), m_nPlanType(planType), m_pView(view)
{
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTitle = new CMainPrePlanTitleDlg(title, this);
    m_pTitle->setFixedHeight(40);
    m_pView->setParent(this);
    // The kit's scroll bars take the skin; plain ones would stay light in the dark skin.
    m_pView->setVerticalScrollBar(new NXGUI::NxScrollBar(Qt::Vertical, m_pView));
    m_pView->setHorizontalScrollBar(new NXGUI::NxScrollBar(Qt::Horizontal, m_pView));
    m_pModel = model ? model : new QStandardItemModel(m_pView);
    m_pModel->setParent(m_pView);
    m_pView->setModel(m_pModel);
    m_pView->setFixedHeight(280);
    m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pView->setFocusPolicy(Qt::NoFocus);
    m_pView->setAlternatingRowColors(NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DEFAULT);
    m_pLayout->addWidget(m_pTitle);
    m_pLayout->addWidget(m_pView);
    connect(m_pModel, &QStandardItemModel::itemChanged, this, &CMainPlanDisplayBase::sltItemChanged);
}

QStandardItem* CMainPlanDisplayBase::makeRow(const QString& text, const PlanSelectedBtnInfo& record) const
{
    auto* item = new (std::nothrow) QStandardItem(text);
    if (!item)
        return nullptr;
    // Checkable and not editable, in one change of its flags.
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    item->setFlags(ChoiceRowFlags(item->flags()));
    item->setData(QVariant::fromValue(record), kPlanSelectedRole);
    return item;
}

PlanSelectedBtnInfo CMainPlanDisplayBase::record(const QStandardItem* item)
{
    return item->data(kPlanSelectedRole).value<PlanSelectedBtnInfo>();
}

bool CMainPlanDisplayBase::setItemCheckState(const PlanSelectedBtnInfo& key, Qt::CheckState state)
{
    QStandardItem* item = findItem(key);
    if (!item)
        return false;
    item->setCheckState(state);
    return true;
}

QString CMainPlanDisplayBase::readingText(const QString& what)
{
    return tr("%1 (reading...)").arg(what);
}

void CMainPlanDisplayBase::withdrawWaiting(const PlanSelectedBtnInfo& key)
{
    const auto waiting = m_waiting.find(key.strDevIP);
    if (waiting == m_waiting.end())
        return;
    waiting->erase(std::remove_if(waiting->begin(), waiting->end(),
                                  [&key](const PlanSelectedBtnInfo& kept) { return SameChoice(kept, key); }),
                   waiting->end());
}

QVector<PlanSelectedBtnInfo> CMainPlanDisplayBase::endWaiting(const QString& devIP, bool read, const QString& error)
{
    const QVector<PlanSelectedBtnInfo> waiting = m_waiting.take(devIP);
    if (read)
        return waiting;
    for (const PlanSelectedBtnInfo& key : waiting)
        emit sgUnreadItem(key);
    emit sgReadFailed(error);
    return {};
}

void CMainPlanDisplayBase::uncheckOthers(QStandardItem* parent, QStandardItem* keep)
{
    QStandardItem* root = parent ? parent : m_pModel->invisibleRootItem();
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* child = root->child(row);
        if (child && child != keep && child->checkState() == Qt::Checked)
            child->setCheckState(Qt::Unchecked);
    }
}

void CMainPlanDisplayBase::applyCheckRule(QStandardItem* item)
{
    if (item->checkState() != Qt::Unchecked) {
        emit sgCheckItem(record(item));
        uncheckOthers(nullptr, item);
    } else {
        emit sgUnCheckItem(record(item));
    }
}

void CMainPlanDisplayBase::sltItemChanged(QStandardItem* item)
{
    if (!item || !item->isCheckable())
        return;
    const int state = item->checkState();
    if (item->data(kLastCheckRole).toInt() == state)
        return; // text or data changed, not the check
    {
        const QSignalBlocker quiet(m_pModel);
        item->setData(state, kLastCheckRole);
    }
    applyCheckRule(item);
}

// ---- TV-wall pre-plans ------------------------------------------------------

CMainTVWallPlanDisPlayDlg::CMainTVWallPlanDisPlayDlg(const QString& title, QWidget* parent)
    : CMainPlanDisplayBase(title, PlanSelectedBtnInfo::TvWallPlan, new DeviceTreeView, parent, new DeviceTreeModel),
      m_reads(new DeviceWallReads([this](const DeviceWallsRead& end) { takeRead(end); }))
{
    setObjectName("tvWallPlanList");
    auto* tree = static_cast<QTreeView*>(view());
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    connect(tree, &QTreeView::expanded, this, &CMainTVWallPlanDisPlayDlg::sltExpanded);
}

bool CMainTVWallPlanDisPlayDlg::appendWalls(QStandardItem* row, const TvWallDevInfo& device)
{
    row->setData(device.unreadWalls, kUnreadWallsRole);
    QList<QStandardItem*> wallRows;
    for (const TvWallInfo& wall : device.walls) {
        auto* wallRow = new (std::nothrow) TvWallChoiceRow(wall.name);
        if (!wallRow) {
            qDeleteAll(wallRows);
            return false;
        }
        wallRows << wallRow;
        wallRow->setUserTristate(true);
        // Rows are complete before they join the model, so building them changes nothing.
        QList<QStandardItem*> planRows;
        planRows.reserve(wall.plans.size());
        for (const TvWallPrePlanItem& plan : wall.plans) {
            auto* planRow = new (std::nothrow) TvWallChoiceRow(plan.name);
            if (!planRow) {
                qDeleteAll(planRows);
                qDeleteAll(wallRows);
                return false;
            }
            planRows << planRow;
        }
        wallRow->appendRows(planRows);
    }
    // One at a time: appending several rows at once below a row of the model
    // leaves their own children outside the model.
    for (QStandardItem* wallRow : wallRows)
        row->appendRow(wallRow);
    return true;
}

bool CMainTVWallPlanDisPlayDlg::addTVWallPrePlan(const TvWallPlanTree& tree)
{
    model()->clear();
    m_waiting.clear();
    m_toSend.clear();
    for (const TvWallDevInfo& device : tree) {
        const QString name = device.devName.isEmpty() ? device.devIP : device.devName;
        auto* row = new (std::nothrow) QStandardItem(name);
        if (!row)
            return false;
        row->setFlags(Qt::ItemIsEnabled);
        row->setToolTip(device.devIP);
        row->setData(name, kDeviceNameRole);
        row->setData(device.devIP, kDeviceAddressRole);
        row->setData(device.wallsToRead, kWallsToReadRole);
        if (!device.wallsToRead && !appendWalls(row, device)) {
            delete row;
            return false;
        }
        model()->appendRow(row);
    }
    // Devices whose walls are known show them open; the others open when asked.
    auto* view = static_cast<QTreeView*>(this->view());
    for (int row = 0; row < model()->rowCount(); ++row)
        if (!model()->item(row)->data(kWallsToReadRole).toBool())
            view->expand(model()->item(row)->index());
    return true;
}

QStandardItem* CMainTVWallPlanDisPlayDlg::deviceRow(const QString& devIP) const
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        QStandardItem* device = model()->item(row);
        if (device && device->data(kDeviceAddressRole).toString() == devIP)
            return device;
    }
    return nullptr;
}

CMainTVWallPlanDisPlayDlg::~CMainTVWallPlanDisPlayDlg() = default;

void CMainTVWallPlanDisPlayDlg::setReadPool(Foundation::TaskPool* pool)
{
    if (UseReadPool(m_reads, pool, [this](const DeviceWallsRead& end) { takeRead(end); }))
        forgetReads();
}

void CMainTVWallPlanDisPlayDlg::forgetReads()
{
    m_toSend.clear();
    for (int row = 0; row < model()->rowCount(); ++row) {
        QStandardItem* device = model()->item(row);
        if (device->data(kReadingRole).toUInt() == 0)
            continue;
        const QString devIP = device->data(kDeviceAddressRole).toString();
        device->setData(0u, kReadingRole);
        device->setText(DeviceName(device));
        for (const PlanSelectedBtnInfo& key : m_waiting.take(devIP))
            emit sgUnreadItem(key);
    }
}

bool CMainTVWallPlanDisPlayDlg::isDeviceReading(const QString& devIP) const
{
    const QStandardItem* device = deviceRow(devIP);
    return device && device->data(kReadingRole).toUInt() != 0;
}

bool CMainTVWallPlanDisPlayDlg::readDevice(QStandardItem* device, bool onPool)
{
    if (!device || device->parent())
        return false;
    if (!device->data(kWallsToReadRole).toBool())
        return true;
    if (!m_reader)
        return false;
    const QString devIP = device->data(kDeviceAddressRole).toString();
    if (m_reads->pool() && onPool) {
        // A decoder may take seconds over its walls and pre-plans: the row
        // says so and the GUI goes on.
        if (device->data(kReadingRole).toUInt() != 0)
            return false;
        const unsigned number = m_reads->number();
        device->setData(number, kReadingRole);
        device->setText(readingText(DeviceName(device)));
        // Sent once this turn of the GUI thread asked for all it asks for.
        if (m_toSend.empty())
            QTimer::singleShot(0, this, &CMainTVWallPlanDisPlayDlg::sendReads);
        m_toSend.emplace_back(number, devIP);
        return false;
    }
    TvWallDevInfo read;
    QString error;
    if (!m_reader(devIP, read, error)) {
        emit sgReadFailed(error);
        return false;
    }
    return takeDevice(device, read);
}

bool CMainTVWallPlanDisPlayDlg::takeDevice(QStandardItem* device, const TvWallDevInfo& read)
{
    device->setData(false, kWallsToReadRole);
    if (!appendWalls(device, read))
        return false;
    emit sgDeviceRead(device->data(kDeviceAddressRole).toString());
    return true;
}

void CMainTVWallPlanDisPlayDlg::sendReads()
{
    m_reads->read(std::exchange(m_toSend, {}), m_reader, kWallReadChains);
}

void CMainTVWallPlanDisPlayDlg::takeRead(const DeviceWallsRead& end)
{
    // Only the read its row waits for: the list may have been filled again since.
    QStandardItem* device = deviceRow(end.devIP);
    if (!device || device->data(kReadingRole).toUInt() != end.number)
        return;
    device->setData(0u, kReadingRole);
    device->setText(DeviceName(device));
    const QVector<PlanSelectedBtnInfo> waiting = endWaiting(end.devIP, end.ok, end.error);
    if (!end.ok)
        return;
    // Read while closed, it opens with its walls, as asked.
    if (!takeDevice(device, end.read))
        return;
    static_cast<QTreeView*>(view())->expand(device->index());
    for (const PlanSelectedBtnInfo& key : waiting)
        if (checkStoredChoice(device, key, Qt::Checked) == StoredChoice::Gone)
            emit sgUnCheckItem(key); // told as waiting: now withdrawn
}

void CMainTVWallPlanDisPlayDlg::sltExpanded(const QModelIndex& index)
{
    QStandardItem* device = model()->itemFromIndex(index);
    if (!device || device->parent())
        return;
    auto* tree = static_cast<QTreeView*>(view());
    if (device->data(kWallsToReadRole).toBool()) {
        // Rows that join an open row make the view lay out again every row it
        // shows (those of every device opened before): the walls join while
        // the row is closed, and it opens with them (which comes back here to
        // open the walls). Walls that cannot be read leave it closed, so that
        // opening it tries again.
        tree->collapse(index);
        if (readDevice(device))
            tree->expand(index);
        return;
    }
    openWalls(device);
}

void CMainTVWallPlanDisPlayDlg::openWalls(QStandardItem* device)
{
    // A device opens with its walls open: the pre-plans are what the operator
    // chooses. (A wall is opened while its device row shows: the view finds a
    // shown row near the last one it looked at, a hidden one after all rows.)
    QModelIndexList walls;
    for (int wall = 0; wall < device->rowCount(); ++wall)
        walls << device->child(wall)->index();
    static_cast<DeviceTreeView*>(view())->expandEach(walls);
}

bool CMainTVWallPlanDisPlayDlg::editTVWallPrePlan(const TvWallPlanTree& tree, const QVector<TvWallPlanInfo>& plans,
                                                  Qt::CheckState state)
{
    if (!addTVWallPrePlan(tree))
        return false;
    bool all = true;
    for (const TvWallPlanInfo& plan : plans) {
        QStandardItem* device = deviceRow(plan.devIP);
        PlanSelectedBtnInfo key;
        key.nPlanType = m_nPlanType;
        key.strDevIP = plan.devIP;
        key.strTVWallName = plan.tvWallName;
        key.strPlanName = plan.tvWallPlanName;
        // Read here and now without a pool: the stored choices are checked
        // before the dialog shows. With one, they wait for their device.
        if (device && device->data(kWallsToReadRole).toBool() && readDevice(device))
            static_cast<QTreeView*>(view())->expand(device->index());
        if (device && device->data(kReadingRole).toUInt() != 0) {
            m_waiting[plan.devIP] << key;
            emit sgWaitingItem(key);
            all = false;
            continue;
        }
        if (!device || device->data(kWallsToReadRole).toBool()) {
            emit sgUnreadItem(key); // not listed, or its walls could not be read
            all = false;
            continue;
        }
        all = checkStoredChoice(device, key, state) == StoredChoice::Checked && all;
    }
    return all;
}

CMainTVWallPlanDisPlayDlg::StoredChoice CMainTVWallPlanDisPlayDlg::checkStoredChoice(QStandardItem* device,
                                                                                     const PlanSelectedBtnInfo& key,
                                                                                     Qt::CheckState state)
{
    if (setItemCheckState(key, state))
        return StoredChoice::Checked;
    // A wall that is listed without its pre-plans keeps the choice as it
    // was; one that is not listed, or whose pre-plan is gone, loses it.
    if (!device->data(kUnreadWallsRole).toStringList().contains(key.strTVWallName))
        return StoredChoice::Gone;
    emit sgUnreadItem(key);
    return StoredChoice::Unread;
}

bool CMainTVWallPlanDisPlayDlg::isDeviceRead(const QString& devIP) const
{
    const QStandardItem* device = deviceRow(devIP);
    return device && !device->data(kWallsToReadRole).toBool();
}

QStandardItem* CMainTVWallPlanDisPlayDlg::findItem(const PlanSelectedBtnInfo& key) const
{
    QStandardItem* device = deviceRow(key.strDevIP);
    for (int row = 0; device && row < device->rowCount(); ++row) {
        QStandardItem* wall = device->child(row);
        if (!wall || wall->text() != key.strTVWallName)
            continue;
        for (int child = 0; child < wall->rowCount(); ++child) {
            QStandardItem* plan = wall->child(child);
            if (plan && SameChoice(record(plan), key))
                return plan;
        }
    }
    return nullptr;
}

void CMainTVWallPlanDisPlayDlg::applyCheckRule(QStandardItem* item)
{
    QStandardItem* parent = item->parent();
    if (!parent)
        return; // a device row has no choice
    if (!parent->parent()) {
        // A wall row follows its plans: partly checked while one of them is.
        bool anyChecked = false;
        for (int row = 0; row < item->rowCount(); ++row)
            anyChecked = anyChecked || (item->child(row) && item->child(row)->checkState() == Qt::Checked);
        item->setCheckState(anyChecked ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
    }
    QStandardItem* wall = parent;
    if (item->checkState() == Qt::Checked) {
        emit sgCheckItem(record(item));
        uncheckOthers(wall, item); // one pre-plan per wall
        wall->setCheckState(Qt::PartiallyChecked);
    } else if (item->checkState() == Qt::Unchecked) {
        wall->setCheckState(Qt::Unchecked);
        emit sgUnCheckItem(record(item));
    }
}

// ---- scene modes ---------------------------------------------------------------

CMainAMBIXPlanDisPlayDlg::CMainAMBIXPlanDisPlayDlg(const QString& title, QWidget* parent)
    : CMainPlanDisplayBase(title, PlanSelectedBtnInfo::AmbixPlan, new QListView, parent),
      m_reads(new ControllerSceneReads([this](const ControllerScenesRead& end) { takeRead(end); }))
{
    setObjectName("ambixPlanList");
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
}

CMainAMBIXPlanDisPlayDlg::~CMainAMBIXPlanDisPlayDlg() = default;

void CMainAMBIXPlanDisPlayDlg::setControllersToRead(const QStringList& addresses, SceneReader reader,
                                                    const QMap<QString, QString>& names)
{
    m_toRead = addresses;
    m_names = names;
    m_reader = std::move(reader);
    // What was read is what these reads bring.
    m_readControllers.clear();
    m_readControllersGiven = true;
}

void CMainAMBIXPlanDisPlayDlg::setReadPool(Foundation::TaskPool* pool)
{
    if (UseReadPool(m_reads, pool, [this](const ControllerScenesRead& end) { takeRead(end); }))
        forgetReads();
}

QStandardItem* CMainAMBIXPlanDisPlayDlg::sceneRow(const AmbixPlanInfo& scene) const
{
    PlanSelectedBtnInfo rowRecord;
    rowRecord.nPlanType = m_nPlanType;
    rowRecord.strDevIP = scene.devIP;
    rowRecord.strPlanName = scene.planName;
    QStandardItem* row = makeRow(scene.planName, rowRecord);
    if (row)
        row->setToolTip(scene.devIP);
    return row;
}

QStandardItem* CMainAMBIXPlanDisPlayDlg::readingRow(const QString& devIP) const
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        QStandardItem* item = model()->item(row);
        if (item && item->data(kReadingRole).toUInt() != 0 && item->data(kDeviceAddressRole).toString() == devIP)
            return item;
    }
    return nullptr;
}

bool CMainAMBIXPlanDisPlayDlg::isControllerReading(const QString& devIP) const
{
    return readingRow(devIP) != nullptr;
}

bool CMainAMBIXPlanDisPlayDlg::addAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes)
{
    if (scenes.isEmpty() && m_toRead.isEmpty())
        return true;
    model()->clear();
    m_waiting.clear();
    for (const AmbixPlanInfo& scene : scenes) {
        QStandardItem* row = sceneRow(scene);
        if (!row)
            return false;
        model()->appendRow(row);
    }
    startReads();
    return true;
}

void CMainAMBIXPlanDisPlayDlg::startReads()
{
    for (const QString& devIP : m_toRead) {
        if (m_readControllers.contains(devIP) || readingRow(devIP) || !m_reader)
            continue;
        // Stands where the controller's scene modes come, as a device row of
        // the TV-wall list does while its walls are read.
        const QString name = m_names.value(devIP);
        auto* row = new (std::nothrow) QStandardItem(readingText(name.isEmpty() ? devIP : name));
        if (!row)
            continue;
        row->setToolTip(devIP);
        const unsigned number = m_reads->number();
        row->setFlags(Qt::ItemIsEnabled);
        row->setData(devIP, kDeviceAddressRole);
        row->setData(number, kReadingRole);
        model()->appendRow(row);
        // A call of its own: a silent controller holds back no other.
        m_reads->read({{number, devIP}}, m_reader);
    }
}

void CMainAMBIXPlanDisPlayDlg::takeRead(const ControllerScenesRead& end)
{
    // Only the read its row waits for: the list may have been filled again since.
    QStandardItem* reading = readingRow(end.devIP);
    if (!reading || reading->data(kReadingRole).toUInt() != end.number)
        return;
    const int at = reading->row();
    model()->removeRow(at);
    const QVector<PlanSelectedBtnInfo> waiting = endWaiting(end.devIP, end.ok, end.error);
    if (!end.ok)
        return;
    m_readControllers << end.devIP;
    int row = at;
    for (const AmbixPlanInfo& scene : end.read)
        if (QStandardItem* item = sceneRow(scene))
            model()->insertRow(row++, item);
    for (const PlanSelectedBtnInfo& key : waiting)
        if (!setItemCheckState(key, Qt::Checked))
            emit sgUnCheckItem(key); // told as waiting: now withdrawn
}

void CMainAMBIXPlanDisPlayDlg::forgetReads()
{
    for (int row = model()->rowCount() - 1; row >= 0; --row) {
        const QStandardItem* item = model()->item(row);
        if (item->data(kReadingRole).toUInt() == 0)
            continue;
        const QString devIP = item->data(kDeviceAddressRole).toString();
        model()->removeRow(row);
        for (const PlanSelectedBtnInfo& key : m_waiting.take(devIP))
            emit sgUnreadItem(key);
    }
}

bool CMainAMBIXPlanDisPlayDlg::editAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes,
                                                const QVector<AmbixPlanInfo>& plans, Qt::CheckState state)
{
    if (!addAMBIXPrePlan(scenes))
        return false;
    QStringList read = m_readControllers;
    if (!m_readControllersGiven)
        for (const AmbixPlanInfo& scene : scenes)
            read << scene.devIP;
    bool all = true;
    for (const AmbixPlanInfo& plan : plans) {
        PlanSelectedBtnInfo key;
        key.nPlanType = m_nPlanType;
        key.strDevIP = plan.devIP;
        key.strPlanName = plan.planName;
        if (isControllerReading(plan.devIP)) {
            m_waiting[plan.devIP] << key;
            emit sgWaitingItem(key);
            all = false;
            continue;
        }
        if (!read.contains(plan.devIP)) {
            emit sgUnreadItem(key);
            all = false;
            continue;
        }
        all = setItemCheckState(key, state) && all;
    }
    return all;
}

QStandardItem* CMainAMBIXPlanDisPlayDlg::findItem(const PlanSelectedBtnInfo& key) const
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        QStandardItem* item = model()->item(row);
        if (!item || item->text() != key.strPlanName)
            continue;
        const PlanSelectedBtnInfo known = record(item);
        if (known.strDevIP == key.strDevIP && known.strPlanName == key.strPlanName)
            return item;
    }
    return nullptr;
}

// ---- screen switch ----------------------------------------------------------

CMainScreenStatuDisPlayDlg::CMainScreenStatuDisPlayDlg(const QString& title, QWidget* parent)
    : CMainPlanDisplayBase(title, PlanSelectedBtnInfo::ScreenSwitch, new QListView, parent)
{
    setObjectName("screenSwitchList");
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CMainScreenStatuDisPlayDlg::addScreenStatuItem()
{
    const QString texts[2] = {tr("ScreenOn"), tr("ScreenOff")};
    for (int status = 0; status < 2; ++status) {
        PlanSelectedBtnInfo rowRecord;
        rowRecord.nPlanType = m_nPlanType;
        rowRecord.strPlanName = texts[status];
        rowRecord.nScreenStatus = status;
        QStandardItem* row = makeRow(texts[status], rowRecord);
        if (!row)
            return false;
        model()->appendRow(row);
    }
    return true;
}

QStandardItem* CMainScreenStatuDisPlayDlg::findItem(const PlanSelectedBtnInfo& key) const
{
    if (key.nScreenStatus != 0 && key.nScreenStatus != 1)
        return nullptr;
    return model()->item(key.nScreenStatus);
}

// ---- the panel ----------------------------------------------------------------

CPrePlanDetails::CPrePlanDetails(QWidget* parent) : QWidget(parent)
{
    setObjectName("CPrePlanDetails");
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(10);
    m_pLayout->setContentsMargins(15, 0, 15, 0);
    m_tvwallPrePlan = new CMainTVWallPlanDisPlayDlg(tr("TVwallPlan"), this);
    m_ambixPrePlan = new CMainAMBIXPlanDisPlayDlg(tr("AmbixPrePlan"), this);
    m_screenPrePlan = new CMainScreenStatuDisPlayDlg(tr("SCreenSwitch"), this);
    for (CMainPlanDisplayBase* list :
         {static_cast<CMainPlanDisplayBase*>(m_tvwallPrePlan), static_cast<CMainPlanDisplayBase*>(m_ambixPrePlan),
          static_cast<CMainPlanDisplayBase*>(m_screenPrePlan)}) {
        m_pLayout->addWidget(list);
        connect(list, &CMainPlanDisplayBase::sgCheckItem, this, &CPrePlanDetails::sgDetilsCheckItem);
        connect(list, &CMainPlanDisplayBase::sgUnCheckItem, this, &CPrePlanDetails::sgDetilsUnCheckItem);
        connect(list, &CMainPlanDisplayBase::sgUnreadItem, this, &CPrePlanDetails::sgDetilsUnreadItem);
        connect(list, &CMainPlanDisplayBase::sgWaitingItem, this, &CPrePlanDetails::sgDetilsWaitingItem);
    }
    connect(m_tvwallPrePlan, &CMainPlanDisplayBase::sgReadFailed, this, &CPrePlanDetails::sgTvWallReadFailed);
    connect(m_ambixPrePlan, &CMainPlanDisplayBase::sgReadFailed, this, &CPrePlanDetails::sgSceneReadFailed);
    connect(m_tvwallPrePlan, &CMainTVWallPlanDisPlayDlg::sgDeviceRead, this, &CPrePlanDetails::sgTvWallDeviceRead);
}

void CPrePlanDetails::setControllersToRead(const QStringList& addresses, SceneReader reader, Foundation::TaskPool* pool,
                                           const QMap<QString, QString>& names)
{
    m_ambixPrePlan->setControllersToRead(addresses, std::move(reader), names);
    if (pool)
        m_ambixPrePlan->setReadPool(pool);
}

void CPrePlanDetails::setTvWallDeviceReader(TvWallDeviceReader reader)
{
    m_tvwallPrePlan->setDeviceReader(std::move(reader));
}

bool CPrePlanDetails::addPrePlan(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes, QString& error)
{
    if (!m_tvwallPrePlan->addTVWallPrePlan(tree))
        error = tr("addTVWallPrePlan faild");
    if (!m_ambixPrePlan->addAMBIXPrePlan(scenes))
        error = tr("addAMBIXPrePlan failed");
    if (!m_screenPrePlan->addScreenStatuItem()) {
        error = tr("addScreenStatuItem failed");
        return false;
    }
    return true;
}

bool CPrePlanDetails::editPrePlan(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes,
                                  const MainPlanInfo& plan, QString& error)
{
    if (!m_screenPrePlan->addScreenStatuItem()) {
        error = tr("addScreenStatuItem failed");
    } else if (plan.screenStatus == 0 || plan.screenStatus == 1) {
        PlanSelectedBtnInfo key;
        key.nPlanType = PlanSelectedBtnInfo::ScreenSwitch;
        key.nScreenStatus = plan.screenStatus;
        m_screenPrePlan->setItemCheckState(key, Qt::Checked);
    }
    if (!m_tvwallPrePlan->editTVWallPrePlan(tree, plan.tvWallPlans, Qt::Checked))
        error = tr("editTVWallPrePlan failed");
    if (!m_ambixPrePlan->editAMBIXPrePlan(scenes, plan.ambixPlans, Qt::Checked)) {
        error = tr("editAMBIXPrePlan failed");
        return false;
    }
    return true;
}

void CPrePlanDetails::unCheckItem(const PlanSelectedBtnInfo& info)
{
    switch (info.nPlanType) {
    case PlanSelectedBtnInfo::TvWallPlan:
        m_tvwallPrePlan->withdrawWaiting(info);
        m_tvwallPrePlan->setItemCheckState(info, Qt::Unchecked);
        break;
    case PlanSelectedBtnInfo::AmbixPlan:
        m_ambixPrePlan->withdrawWaiting(info);
        m_ambixPrePlan->setItemCheckState(info, Qt::Unchecked);
        break;
    case PlanSelectedBtnInfo::ScreenSwitch:
        m_screenPrePlan->setItemCheckState(info, Qt::Unchecked);
        break;
    default:
        break;
    }
}
