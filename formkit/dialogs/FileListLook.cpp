#include "FileListLook.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace NXGUI {

const char* const kFileListDateFormat = "yyyy-MM-dd HH:mm";

namespace {

const char kContext[] = "NxFileDialog";

// The columns of Qt's file system model.
enum Column {
    kName = 0,
    kSize = 1,
    kType = 2,
    kDate = 3
};

// A folder of thousands of files is not measured whole: its first rows stand for it.
const int kMeasuredRows = 500;

QString SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QCoreApplication::translate(kContext, "%1 bytes").arg(bytes);
    // The units read alike in every language; the digits are the C locale's.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Qt's model writes dates and sizes in the system's language (English on a
// system left in English) and heads the size column with Qt's own word.
class FileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate)
            return QLocale::c().toString(files->lastModified(source), QString::fromLatin1(kFileListDateFormat));
        if (index.column() == kSize && !files->isDir(source))
            return SizeText(files->size(source));
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == kSize && role == Qt::DisplayRole)
            return QCoreApplication::translate(kContext, "Size");
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// Room for a text in a view's cell or header section: the text, the style
// sheet's padding and the frame round the focus, with a little to spare.
int CellWidth(const QWidget* view, const QString& text)
{
    const QFontMetrics metrics = view->fontMetrics();
    return metrics.horizontalAdvance(text) + 3 * metrics.averageCharWidth() + 12;
}

// Widths that follow the dialog's content: the side bar's places arrive
// after the dialog is built and change as the file system is read.
class FileListFit : public QObject {
public:
    explicit FileListFit(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        m_list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        m_sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        m_splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
        if (m_sidebar && m_sidebar->model()) {
            QAbstractItemModel* places = m_sidebar->model();
            connect(places, &QAbstractItemModel::rowsInserted, this, &FileListFit::Later);
            connect(places, &QAbstractItemModel::dataChanged, this, &FileListFit::Later);
            connect(places, &QAbstractItemModel::modelReset, this, &FileListFit::Later);
        }
        // The folder's rows come from a thread: their types and names once they are in.
        if (auto* files = qobject_cast<QFileSystemModel*>(
                m_list && m_list->model() ? static_cast<QIdentityProxyModel*>(m_list->model())->sourceModel()
                                          : nullptr))
            connect(files, &QFileSystemModel::directoryLoaded, this, &FileListFit::Later);
        if (m_list && m_list->model())
            connect(m_list->model(), &QAbstractItemModel::rowsInserted, this, &FileListFit::Later);
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show)
            Fit();
        return false;
    }

private:
    void Later() { QTimer::singleShot(0, this, &FileListFit::Fit); }

    void Fit()
    {
        FitColumns();
        const int places = FitSidebar();
        // The whole list in sight beside the side bar, the dialog growing for it
        // up to its screen.
        if (!m_list || !m_splitter)
            return;
        QHeaderView* header = m_list->header();
        int columns = 0;
        for (int c = 0; c < header->count(); ++c)
            columns += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        const int wanted = places + columns + m_dialog->width() - m_splitter->width() + 40;
        const int room = m_dialog->screen() ? m_dialog->screen()->availableGeometry().width() * 9 / 10 : wanted;
        if (m_dialog->width() < qMin(wanted, room))
            m_dialog->resize(qMin(wanted, room), m_dialog->height());
    }

    void FitColumns()
    {
        if (!m_list)
            return;
        QHeaderView* header = m_list->header();
        // The widest date the format writes, and the column's own title.
        const QString widest = QLocale::c().toString(QDateTime(QDate(2088, 12, 28), QTime(20, 58)),
                                                     QString::fromLatin1(kFileListDateFormat));
        const QString title = m_list->model()->headerData(kDate, Qt::Horizontal).toString();
        const int width = qMax(CellWidth(m_list, widest), CellWidth(header, title) + 16);
        if (header->sectionSize(kDate) < width)
            header->resizeSection(kDate, width);
        const QString sizeTitle = m_list->model()->headerData(kSize, Qt::Horizontal).toString();
        const int sizeWidth = qMax(CellWidth(m_list, SizeText(1023)), CellWidth(header, sizeTitle) + 16);
        if (header->sectionSize(kSize) < sizeWidth)
            header->resizeSection(kSize, sizeWidth);
        // The widest type and name shown, a name up to a third of the screen.
        const QAbstractItemModel* rows = m_list->model();
        const QModelIndex root = m_list->rootIndex();
        int typeWidth = 0, nameWidth = 0;
        for (int row = 0; row < rows->rowCount(root) && row < kMeasuredRows; ++row) {
            typeWidth = qMax(typeWidth, CellWidth(m_list, rows->index(row, kType, root).data().toString()));
            nameWidth = qMax(nameWidth, CellWidth(m_list, rows->index(row, kName, root).data().toString()) +
                                            qMax(16, m_list->iconSize().width()) + m_list->indentation());
        }
        if (header->sectionSize(kType) < typeWidth)
            header->resizeSection(kType, typeWidth);
        const int nameRoom = m_dialog->screen() ? m_dialog->screen()->availableGeometry().width() / 3 : nameWidth;
        if (header->sectionSize(kName) < qMin(nameWidth, nameRoom))
            header->resizeSection(kName, qMin(nameWidth, nameRoom));
    }

    int FitSidebar()
    {
        if (!m_sidebar || !m_sidebar->model() || !m_splitter || m_splitter->count() < 2)
            return 0;
        const QAbstractItemModel* places = m_sidebar->model();
        int widest = 0;
        for (int row = 0; row < places->rowCount(); ++row)
            widest = qMax(widest, m_sidebar->fontMetrics().horizontalAdvance(
                                      places->index(row, 0).data(Qt::DisplayRole).toString()));
        const int icon = m_sidebar->iconSize().isValid() ? m_sidebar->iconSize().width() : 16;
        const int width = widest + icon + 3 * m_sidebar->fontMetrics().averageCharWidth() + 24;
        QList<int> sizes = m_splitter->sizes();
        if (sizes.value(0) >= width)
            return sizes.value(0);
        const int total = sizes.value(0) + sizes.value(1);
        sizes[1] = qMax(0, total - width);
        sizes[0] = width;
        m_splitter->setSizes(sizes);
        return width;
    }

    QFileDialog* m_dialog;
    QTreeView* m_list = nullptr;
    QListView* m_sidebar = nullptr;
    QSplitter* m_splitter = nullptr;
};

} // namespace

void ApplyFileListLook(QFileDialog* dialog)
{
    if (!dialog)
        return;
    dialog->setProxyModel(new FileListTexts(dialog));
    new FileListFit(dialog);
}

} // namespace NXGUI
