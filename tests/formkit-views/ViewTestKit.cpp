/*
 * Puts a real table window on screen with known texts and sizes, moves the pointer over it and
 * reads back the colours it paints. Pictures are filled with one flat colour per form, so a single
 * pixel tells which form was drawn. The table must be shown before the pointer is moved, because
 * hover depends on real window positions.
 */
#include "ViewTestKit.h"

#include <PointerParking.h>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QTest>

namespace ViewTest {

const QColor kNormal(220, 30, 30);
const QColor kHover(30, 200, 30);
const QColor kPressed(30, 30, 220);
const QColor kDisabled(128, 128, 128);

QPixmap Solid(const QColor& colour, const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

NXGUI::ItemPixmapValue Picture(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& disabled,
                               const QSize& size)
{
    NXGUI::ItemPixmapValue value;
    const QColor forms[] = {normal, hover, pressed, disabled};
    // The loop index is also the map key, so the order of the array has to match the state
    // numbers: normal 0, hover 1, pressed 2, disabled 3.
    for (int state = 0; state < 4; ++state) {
        if (forms[state].isValid())
            value.insert(state, Solid(forms[state], size));
    }
    return value;
}

Table::Table(int rows, int columns, NXGUI::NxTableView::ItemDelegateEnum kind)
    : model(rows, columns), view(std::make_unique<NXGUI::NxTableView>(kind, nullptr))
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            model.setItem(r, c, new QStandardItem(QString("r%1c%2").arg(r).arg(c)));
    view->setModel(&model);
    view->header()->setStretchLastSection(false);
    for (int c = 0; c < columns; ++c)
        view->setColumnWidth(c, 100);
    view->resize(columns * 100 + 40, 240);
    view->move(50, 50);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("table view not exposed");
}

Table::~Table()
{
    // The view goes before the model it shows.
    view.reset();
}

QColor Table::PixelAt(const QPoint& point) const
{
    // grab() paints the viewport afresh, so the colour reflects the current state without waiting
    // for a repaint.
    return view->viewport()->grab().toImage().pixelColor(point);
}

void HoverTo(QWidget* viewport, const QPoint& point)
{
    // Moving onto the point the pointer is at sends nothing (the last test may
    // have left it there): park it first.
    if (QCursor::pos() == viewport->mapToGlobal(point))
        TestSupport::ParkPointerOffEveryWindow();
    QTest::mouseMove(viewport, point);
    // Delivers the pending mouse and hover events before the caller looks at the result.
    QApplication::processEvents();
}

} // namespace ViewTest
