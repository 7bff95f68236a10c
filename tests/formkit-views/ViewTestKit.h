#pragma once

// Helpers of the view tests: solid pictures whose colour tells which form was
// drawn, a table shown on screen, and reading colours off a grab.
#include <formkit/views/NxTableView.h>
#include <formkit/views/NxViewItemData.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>

#include <memory>
#include <ostream>

namespace ViewTest {

QPixmap Solid(const QColor& colour, const QSize& size = QSize(16, 16));

// A picture with the forms given (invalid colours are left out).
NXGUI::ItemPixmapValue Picture(const QColor& normal, const QColor& hover = QColor(), const QColor& pressed = QColor(),
                               const QColor& disabled = QColor(), const QSize& size = QSize(16, 16));

// The four colours that tell the forms apart.
extern const QColor kNormal, kHover, kPressed, kDisabled;

// A shown table of rows x columns with texts "r<row>c<column>", 100-pixel columns.
struct Table {
    Table(int rows, int columns, NXGUI::NxTableView::ItemDelegateEnum kind = NXGUI::NxTableView::NormalDelegateKind);
    ~Table();

    QStandardItemModel model;
    std::unique_ptr<NXGUI::NxTableView> view;

    QModelIndex Index(int row, int column) const { return model.index(row, column); }
    QRect Cell(int row, int column) const { return view->visualRect(Index(row, column)); }
    QWidget* Viewport() const { return view->viewport(); }
    // Colour of one viewport pixel as painted now.
    QColor PixelAt(const QPoint& point) const;
};

// Moves the real cursor onto a viewport point (hover events follow).
void HoverTo(QWidget* viewport, const QPoint& point);

} // namespace ViewTest

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
