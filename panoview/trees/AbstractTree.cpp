/*
 * Shows a replaceable item model in a tree view through a filter proxy. The view's indexes belong
 * to the proxy, so they are mapped to the source model before an item is read, and mapped back
 * before a row is expanded. Subclasses fill a new model and pass it to setItemModel. A search goes
 * to the proxy, which collects the rows to open while it filters, and the view expands them
 * afterwards. A drag carries a payload made for this tree and a picture of the current item.
 */
#include "AbstractTree.h"

#include "FilterProxyModel.h"
#include "TreeRoles.h"

#include "dragdrop/DragPicture.h"
#include "dragdrop/LiveObjects.h"

#include <formkit/base/CommonFun.h>

#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QStandardItemModel>

#include <functional>

namespace {

struct IconFile {
    int kind;
    const char* name;
};

constexpr IconFile kIconFiles[] = {
    {SourceIconIPC, "IPC"},         {SourceIconNVR, "NVR"},     {SourceIconCamera, "camera"},
    {SourceIconGeneric, "unknow"}, {SourceIconVideoIn, "dvi"},
};

} // namespace

AbstractTree::AbstractTree(QWidget* parent) : QTreeView(parent)
{
    // An empty model stands in until the first setItemModel, so the proxy has a source from the
    // start.
    m_pSourceModel = new QStandardItemModel(this);
    m_pProxy = new FilterProxyModel(this);
    m_pProxy->setSourceModel(m_pSourceModel);
    setModel(m_pProxy);
    setDragDropMode(QAbstractItemView::DragOnly);
    setHeaderHidden(true);
    setDragEnabled(true);
    setAutoScroll(false);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeView::clicked, this, &AbstractTree::sgItemClicked);
    connect(this, &QTreeView::doubleClicked, this, &AbstractTree::sgItemDbClicked);
    connect(this, &QTreeView::expanded, this, &AbstractTree::sltExpanded);
    connect(this, &QTreeView::collapsed, this, &AbstractTree::sltCollapsed);

    // The kit's skin folder ("./Skin/DustyBlue" when no skin is set).
    const QString folder = NXGUI::CommonFun::GetSkinFolderPath();
    // Each kind gets two pictures; the camera's second one, for instance, is
    // TvWall/Tree/tree_camera_disable.png under the skin folder.
    for (const IconFile& file : kIconFiles) {
        for (int state = 0; state < 2; ++state) {
            const QString path = QString("%1/TvWall/Tree/tree_%2_%3.png")
                                     .arg(folder, QLatin1String(file.name),
                                          QLatin1String(state == 0 ? "normal" : "disable"));
            m_iconPaths[file.kind][state] = path;
            // Made once here, on the GUI thread; builds copy them.
            m_icons[file.kind][state] = QIcon(path);
        }
    }
}

AbstractTree::~AbstractTree() = default;

QString AbstractTree::iconPath(int kind, int state) const
{
    return m_iconPaths.value(kind).value(state);
}

// Reads with value(), which adds no entry for an unknown pair; FavoriteTree calls this while it
// fills a model in a build.
QIcon AbstractTree::icon(int kind, int state) const
{
    return m_icons.value(kind).value(state);
}

const QStandardItem* AbstractTree::currentSourceItem() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.model() != m_pProxy)
        return nullptr;
    return m_pSourceModel->itemFromIndex(m_pProxy->mapToSource(current));
}

void AbstractTree::sltTvWallDeviceChanged(long) {}

// Takes ownership, so the model must already belong to this widget's thread, as Qt refuses a
// parent from another one. The proxy is switched over before the old model is deleted and so never
// refers to a dead source. Pointers to items of the old model are invalid afterwards.
void AbstractTree::setItemModel(QStandardItemModel* model)
{
    if (!model || model == m_pSourceModel)
        return;
    model->setParent(this);
    QStandardItemModel* old = m_pSourceModel;
    m_pSourceModel = model;
    m_pProxy->setSourceModel(model);
    delete old;
}

void AbstractTree::sltSetFilter(QString text)
{
    // Keeps sltExpanded from measuring the column for each row opened below; it is measured once
    // at the end.
    m_bFiltering = true;
    // Has to come before SetPattern, which filters at once and starts to fill the set anew.
    m_pProxy->ClearExpandSet();
    m_pProxy->SetPattern(text);
    // The proxy filters a row's children only when they are first asked for:
    // ask for every row that stays, so that the whole tree is filtered now.
    std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_pProxy->rowCount(parent); ++row)
            visit(m_pProxy->index(row, 0, parent));
    };
    visit(QModelIndex());
    if (text.isEmpty()) {
        collapseAll();
        for (int row = 0; row < m_pSourceModel->rowCount(); ++row)
            expand(m_pProxy->mapFromSource(m_pSourceModel->index(row, 0)));
        m_bFiltering = false;
        return;
    }
    // The set holds source indexes, while the view expands proxy indexes, hence the mapping.
    for (const QPersistentModelIndex& index : m_pProxy->ExpandSet())
        if (index.isValid())
            expand(m_pProxy->mapFromSource(index));
    m_bFiltering = false;
    resizeColumnToContents(0);
}

void AbstractTree::sltExpanded(const QModelIndex&)
{
    if (!m_bFiltering)
        resizeColumnToContents(0);
}

void AbstractTree::sltCollapsed(const QModelIndex&)
{
    resizeColumnToContents(0);
}

void AbstractTree::mousePressEvent(QMouseEvent* event)
{
    emit sgPressed();
    QTreeView::mousePressEvent(event);
}

void AbstractTree::dragMoveEvent(QDragMoveEvent* event)
{
    // The current row follows the cursor; over empty space indexAt is invalid and no row is
    // current.
    setCurrentIndex(indexAt(event->pos()));
    event->accept();
}

void AbstractTree::startSourceDrag()
{
    // The item is used only to prepare the picture, before exec: the drag runs until the drop, and
    // the model may be replaced meanwhile. Without an item the picture gets an empty icon and
    // text.
    const QStandardItem* item = currentSourceItem();
    auto* mime = new QMimeData();
    mime->setData(Panoview::kTreeDragFormat, Panoview::DragPayload(this));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);

    const QPixmap icon = item ? item->icon().pixmap(16, 16, QIcon::Normal, QIcon::Off) : QPixmap();
    const QPixmap picture = Panoview::DragPicture(icon, item ? item->text() : QString(), font());
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(8, 8));
    drag->exec(Qt::MoveAction);
}
