// The kit's table view on 100,000 rows against plain Qt views with the
// default delegate, in one run: a model reset with the first paint, and
// scrolling one page, for the pixmap and the SVG delegate; then toggling the
// check-box header against a plain loop setting the same check states.
// The kit's table is a QTreeView, so its reset is judged against a plain
// QTreeView set up as the kit sets up its own (no root decoration, no
// indentation, uniform rows, and a check box over the first column that
// follows the rows on a reset, as the kit's header does), showing the same
// model as the kit's view; the
// figures against a QTableView, which lays out no rows on a reset, are
// printed beside it, and so is the part of the reset spent in the model's
// notification, where the kit's header walks the rows. Scrolling is judged
// against the QTableView.
// It ends with one line per target, for example:
//   target reset and first paint vs QTreeView, pixmap delegate: 1.13 x vs 1.5 x -> met
//   target reset and first paint vs QTreeView, SVG delegate: 0.67 x vs 1.5 x -> met
//   target scroll one page, pixmap delegate: 1.30 x vs 1.5 x -> met
//   target scroll one page, SVG delegate: 1.34 x vs 1.5 x -> met
//   target scroll frame, pixmap delegate: 3.00 ms vs 16.7 ms -> met
//   target scroll frame, SVG delegate: 3.00 ms vs 16.7 ms -> met
//   target header toggle: 16.00 ms vs 100 ms -> met
#include <formkit/views/NxHeaderView.h>
#include <formkit/views/NxTableView.h>
#include <formkit/views/NxViewItemData.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTreeView>

#include <BenchTarget.h>
#include <BenchTiming.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Bench::Median;
using Bench::MsSince;
using Clock = std::chrono::steady_clock;
using NXGUI::ItemPixmapValue;
using NXGUI::struTreeViewData;

constexpr int kRows = 100000;
constexpr int kColumns = 5;
constexpr int kRuns = 7;
constexpr int kPages = 10;
constexpr double kFrameMs = 16.7;

// A model that can announce a reset of all its rows, as a page's model does
// when it is filled anew.
class Model : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
};

QString WriteSvg(const QTemporaryDir& dir, const QString& name, const char* colour)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QString("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                           "<circle cx='8' cy='8' r='7' fill='%1'/><path d='M4 8h8' stroke='white'/></svg>")
                       .arg(colour)
                       .toUtf8());
    return path;
}

QPixmap Solid(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// Check state in column 0, texts, two pictures per row in the last column.
void Fill(Model& model, const ItemPixmapValue& first, const ItemPixmapValue& second)
{
    model.setRowCount(kRows);
    model.setColumnCount(kColumns);
    model.setHeaderData(0, Qt::Horizontal, int(Qt::Unchecked), Qt::CheckStateRole);
    model.setHeaderData(0, Qt::Horizontal, true, struTreeViewData::HeaderCheckableRole);
    const QVariant one = QVariant::fromValue(first), two = QVariant::fromValue(second);
    for (int row = 0; row < kRows; ++row) {
        auto* check = new QStandardItem(QString::number(row + 1));
        check->setCheckable(true);
        check->setCheckState(Qt::Unchecked);
        model.setItem(row, 0, check);
        model.setItem(row, 1, new QStandardItem(QString("Decoder %1").arg(row)));
        model.setItem(row, 2,
                      new QStandardItem(QString("10.%1.%2.%3").arg(row >> 16).arg((row >> 8) & 255).arg(row & 255)));
        model.setItem(row, 3, new QStandardItem(row % 3 ? "Online" : "Offline"));
        auto* pictures = new QStandardItem;
        pictures->setData(one, struTreeViewData::PixmapRole1);
        pictures->setData(two, struTreeViewData::PixmapRole2);
        model.setItem(row, 4, pictures);
    }
}

// One view under measurement with the model it shows; samples gather over
// rounds in which the views take turns, so a busy moment hits them alike.
// The turns alternate between the two models: every view finds its rows as
// warm as the others do (last laid out before one layout of the other model).
struct Subject {
    const char* name;
    QAbstractItemView* view;
    Model* model;
    bool plainHeaderBox; // keeps a check box over column 0 in step on a reset, as the kit's header does
    std::vector<double> resets;
    // The reset notification alone: what the views and the kit's header do
    // at once, before the layout and paint that follow.
    std::vector<double> notices;
    std::vector<double> pages;
    double Reset() const { return Median(resets); }
    double Notice() const { return Median(notices); }
    double Page() const { return Median(pages); }
};

// What the kit's check-box header does when the rows are reset, done the
// plain way for a QTreeView's own box over column 0: read the rows' check
// states until a mix settles it, and set the box's state when it changed.
void PlainHeaderBox(QAbstractItemModel* model)
{
    bool checked = false, unchecked = false;
    for (int row = 0, rows = model->rowCount(); row < rows && !(checked && unchecked); ++row)
        (model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? checked : unchecked) = true;
    const int state = checked && unchecked ? Qt::PartiallyChecked : checked ? Qt::Checked : Qt::Unchecked;
    if (model->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt() != state) {
        const QSignalBlocker blocker(model);
        model->setHeaderData(0, Qt::Horizontal, state, Qt::CheckStateRole);
    }
}

void MeasureRound(Subject& s)
{
    QAbstractItemView& view = *s.view;
    view.setModel(s.model);
    view.resize(900, 600);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    QApplication::processEvents();
    view.viewport()->repaint();
    // A plain view keeps a header box in step with the rows as the kit's does.
    QMetaObject::Connection box;
    if (s.plainHeaderBox)
        box = QObject::connect(s.model, &QAbstractItemModel::modelReset, [&s] { PlainHeaderBox(s.model); });
    auto start = Clock::now();
    s.model->Reset();
    s.notices.push_back(MsSince(start));
    QObject::disconnect(box);
    view.viewport()->repaint();
    s.resets.push_back(MsSince(start));
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i < kPages; ++i) {
        start = Clock::now();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.viewport()->repaint();
        s.pages.push_back(MsSince(start));
    }
    view.hide();
    view.setModel(nullptr);
}

void Target(const char* name, double value, const char* unit, double limit)
{
    Bench::PrintTarget(name, value, Bench::Goal::AtMost, limit, unit);
}

QPoint HeaderBox(NXGUI::NxHeaderView* header, const QString& title)
{
    QStyleOptionViewItem option;
    option.initFrom(header);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = title;
    option.rect =
        QRect(header->sectionViewportPosition(0) + 12, 0, header->sectionSize(0), header->viewport()->height());
    return header->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, header).center();
}

} // namespace

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir dir;
    ItemPixmapValue pixFirst{{ItemPixmapValue::PixmapNormal, Solid(Qt::darkCyan)},
                             {ItemPixmapValue::PixmapHover, Solid(Qt::cyan)}};
    ItemPixmapValue pixSecond{{ItemPixmapValue::PixmapNormal, Solid(Qt::darkRed)},
                              {ItemPixmapValue::PixmapHover, Solid(Qt::red)}};
    ItemPixmapValue svgFirst{{ItemPixmapValue::PixmapNormal, WriteSvg(dir, "a.svg", "#2f8cf0")},
                             {ItemPixmapValue::PixmapHover, WriteSvg(dir, "b.svg", "#4a9cf3")},
                             {ItemPixmapValue::PixmapSize, QSize(16, 16)}};
    ItemPixmapValue svgSecond{{ItemPixmapValue::PixmapNormal, WriteSvg(dir, "c.svg", "#d9534f")},
                              {ItemPixmapValue::PixmapHover, WriteSvg(dir, "d.svg", "#ff5f57")},
                              {ItemPixmapValue::PixmapSize, QSize(16, 16)}};

    Model pixmapModel, svgModel;
    Fill(pixmapModel, pixFirst, pixSecond);
    Fill(svgModel, svgFirst, svgSecond);
    std::printf("bench_kit_views: %d rows, %d columns, two pictures per row\n", kRows, kColumns);

    QTableView plainView;
    QTreeView treeView;
    treeView.setIndentation(0);
    treeView.setRootIsDecorated(false);
    treeView.setUniformRowHeights(true);
    NXGUI::NxTableView pixmapView;
    NXGUI::NxTableViewSvg svgView;
    Subject plain{"QTableView", &plainView, &pixmapModel, false, {}, {}, {}};
    Subject tree{"QTreeView", &treeView, &pixmapModel, true, {}, {}, {}};
    Subject treeSvg{"QTreeView", &treeView, &svgModel, true, {}, {}, {}};
    Subject pix{"NxTableView", &pixmapView, &pixmapModel, false, {}, {}, {}};
    Subject svg{"NxTableViewSvg", &svgView, &svgModel, false, {}, {}, {}};
    for (int round = 0; round < kRuns; ++round)
        for (Subject* s : {&tree, &treeSvg, &plain, &pix, &svg})
            MeasureRound(*s);

    std::printf("model reset + first paint (median of %d): QTableView %.2f ms; NxTableView %.2f ms (%.2fx), "
                "NxTableViewSvg %.2f ms (%.2fx); their base, a QTreeView set up as theirs, %.2f ms (%.2fx)\n",
                kRuns, plain.Reset(), pix.Reset(), pix.Reset() / plain.Reset(), svg.Reset(),
                svg.Reset() / plain.Reset(), tree.Reset(), tree.Reset() / plain.Reset());
    std::printf("model reset + first paint against that QTreeView on the same model: NxTableView %.2fx, "
                "NxTableViewSvg %.2fx (QTreeView on the SVG rows %.2f ms)\n",
                pix.Reset() / tree.Reset(), svg.Reset() / treeSvg.Reset(), treeSvg.Reset());
    std::printf("of which the reset notification (the kit's header box reads every row's check state): "
                "QTreeView %.2f ms, NxTableView %.2f ms, NxTableViewSvg %.2f ms\n",
                tree.Notice(), pix.Notice(), svg.Notice());
    std::printf("scroll one page + paint (median of %d): QTableView %.2f ms; NxTableView %.2f ms (%.2fx), "
                "NxTableViewSvg %.2f ms (%.2fx); QTreeView %.2f ms (%.2fx)\n",
                kRuns * kPages, plain.Page(), pix.Page(), pix.Page() / plain.Page(), svg.Page(),
                svg.Page() / plain.Page(), tree.Page(), tree.Page() / plain.Page());

    // The header box over all rows of the shown table, against a plain loop
    // setting the same states on the same model with no view attached.
    auto* header = qobject_cast<NXGUI::NxHeaderView*>(pixmapView.header());
    std::vector<double> toggles, loops;
    for (int run = 0; run < kRuns; ++run) {
        pixmapView.setModel(&pixmapModel);
        pixmapView.resize(900, 600);
        pixmapView.show();
        (void)QTest::qWaitForWindowExposed(&pixmapView);
        QApplication::processEvents();
        const QPoint box = HeaderBox(header, pixmapModel.headerData(0, Qt::Horizontal).toString());
        auto start = Clock::now();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box);
        toggles.push_back(MsSince(start));
        pixmapView.setModel(nullptr);
        const int state =
            pixmapModel.index(0, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        start = Clock::now();
        for (int row = 0; row < kRows; ++row)
            pixmapModel.setData(pixmapModel.index(row, 0), state, Qt::CheckStateRole);
        loops.push_back(MsSince(start));
    }
    const double toggle = Median(toggles), loop = Median(loops);
    std::printf("header toggle over %d rows (median of %d): %.2f ms; plain setData loop %.2f ms (%.2fx)\n", kRows,
                kRuns, toggle, loop, toggle / loop);

    Target("reset and first paint vs QTreeView, pixmap delegate", pix.Reset() / tree.Reset(), "x", 1.5);
    Target("reset and first paint vs QTreeView, SVG delegate", svg.Reset() / treeSvg.Reset(), "x", 1.5);
    Target("scroll one page, pixmap delegate", pix.Page() / plain.Page(), "x", 1.5);
    Target("scroll one page, SVG delegate", svg.Page() / plain.Page(), "x", 1.5);
    Target("scroll frame, pixmap delegate", pix.Page(), "ms", kFrameMs);
    Target("scroll frame, SVG delegate", svg.Page(), "ms", kFrameMs);
    Target("header toggle", toggle, "ms", 100);
    return 0;
}
