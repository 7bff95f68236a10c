// manualpress <manual.md> <manual.pdf>: typesets the operator's manual. The
// source is Markdown (GitHub dialect) with pictures beside it: the one "#"
// heading is the title on the first page, every "##" heading starts a chapter
// on a new page, and each picture is drawn pixel for pixel, scaled down to the
// text width when wider. The
// text is set in WenQuanYi Zen Hei (fonts-wqy-zenhei), embedded in the PDF.
// Exit code 0 when the PDF was written; a missing picture or font fails.
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>
#include <cstdio>

namespace {

const char kFamily[] = "WenQuanYi Zen Hei";

int Fail(const QString& why)
{
    std::fprintf(stderr, "manualpress: %s\n", why.toLocal8Bit().constData());
    return 1;
}

// Gives each picture its image and a width that fits the text; false (with
// the picture's name) when one cannot be read.
bool PlacePictures(QTextDocument& doc, const QString& folder, qreal textWidth, QString* missing)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage image(folder + "/" + format.name());
            if (image.isNull()) {
                *missing = format.name();
                return false;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            // Pixel for pixel, but none wider than the text.
            const qreal width = std::min<qreal>(image.width(), textWidth);
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return true;
}

// The title centred and large; chapters each on a new page.
void ShapeHeadings(QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level != 1 && level != 2)
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        QTextCharFormat text;
        if (level == 1) {
            format.setAlignment(Qt::AlignHCenter);
            format.setTopMargin(120);
            format.setBottomMargin(36);
            text.setFontPointSize(26);
        } else {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            format.setBottomMargin(12);
            text.setFontPointSize(17);
        }
        text.setFontWeight(QFont::Bold);
        cursor.setBlockFormat(format);
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.mergeCharFormat(text);
    }
}

// Tables as one grid of single rules with room inside each cell, the header
// row on a light ground; Markdown's own table has a double rule round every
// cell and none inside.
void ShapeTables(QTextDocument& doc)
{
    QSet<QTextTable*> done;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextTable* table = QTextCursor(block).currentTable();
        if (!table || done.contains(table))
            continue;
        done.insert(table);
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(150, 150, 150));
        format.setCellSpacing(0);
        format.setCellPadding(5);
        format.setTopMargin(4);
        format.setBottomMargin(8);
        format.setHeaderRowCount(1);
        table->setFormat(format);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat rule = cell.format().toTableCellFormat();
                rule.setBorder(1);
                rule.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                rule.setBorderBrush(QColor(150, 150, 150));
                if (row == 0)
                    rule.setBackground(QColor(235, 238, 242));
                cell.setFormat(rule);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return Fail("usage: manualpress <manual.md> <manual.pdf>");
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (!QFontDatabase().families().contains(kFamily))
        return Fail(QString("the font %1 is missing (Debian package fonts-wqy-zenhei)").arg(kFamily));
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(source + ": " + file.errorString());

    {
        QPdfWriter pdf(target + ".part");
        pdf.setTitle("Velmora 操作手册");
        pdf.setCreator("Velmora");
        // print() keeps 2 cm of margin on every side and puts the page number in the bottom one.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QTextDocument doc;
        QFont font(kFamily);
        font.setPointSizeF(10.5);
        doc.setDefaultFont(font);
        doc.setMarkdown(QString::fromUtf8(file.readAll()), QTextDocument::MarkdownDialectGitHub);
        // The text width in the document's pixels (Qt's 96 per inch), as print() lays the pages out.
        const qreal inches = pdf.pageLayout().paintRect(QPageLayout::Inch).width() - 2 * 2 / 2.54;
        QString missing;
        if (!PlacePictures(doc, QFileInfo(source).absolutePath(), inches * 96, &missing))
            return Fail(QString("%1: the picture %2 cannot be read").arg(source, missing));
        ShapeHeadings(doc);
        ShapeTables(doc);
        doc.print(&pdf);
    }
    // Written whole or not at all: the build never leaves half a manual.
    if (!QFile::remove(target) && QFile::exists(target))
        return Fail(target + " cannot be replaced");
    if (!QFile::rename(target + ".part", target))
        return Fail(target + " cannot be written");
    return 0;
}
