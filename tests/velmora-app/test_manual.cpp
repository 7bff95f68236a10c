// The operator's manual that "Help" opens: the build's manual.pdf in the
// application directory holds every chapter of its source, each with its
// pictures, as a reader of the PDF (poppler's pdftotext and pdfimages) finds
// them.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {

const QString kManual = QStringLiteral(VELMORA_APP_BIN_DIR "/manual.pdf");

struct Chapter {
    QString heading;
    int pictures = 0;
};

// The title and the chapters ("##") of the source, with their pictures.
std::vector<Chapter> SourceChapters(QString* title, int* titlePictures)
{
    QFile file(QStringLiteral(MANUAL_SOURCE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << MANUAL_SOURCE;
    std::vector<Chapter> chapters;
    *titlePictures = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith("# "))
            *title = line.mid(2).trimmed();
        else if (line.startsWith("## "))
            chapters.push_back({line.mid(3).trimmed(), 0});
        else if (line.contains(QRegularExpression("!\\[[^\\]]*\\]\\([^)]+\\)")))
            ++(chapters.empty() ? *titlePictures : chapters.back().pictures);
    }
    return chapters;
}

QString ReadOut(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (poppler-utils, installed by scripts/install-deps.sh): "
                      << process.readAllStandardError().toStdString() << process.errorString().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text as the reader gives it, without the blanks it puts between glyphs.
QString Squeezed(QString text)
{
    return text.remove(QRegularExpression("\\s"));
}

} // namespace

TEST(Manual, EveryChapterOfTheSourceIsInTheBuiltManualWithItsPictures)
{
    QString title;
    int titlePictures = 0;
    const std::vector<Chapter> chapters = SourceChapters(&title, &titlePictures);
    ASSERT_GE(chapters.size(), 15u) << "the manual's source has lost its chapters";
    ASSERT_TRUE(QFile::exists(kManual)) << "the build made no manual";

    // One text per page (pages end in a form feed).
    const QStringList pages = ReadOut("pdftotext", {"-enc", "UTF-8", kManual, "-"}).split('\f');
    ASSERT_GT(pages.size(), static_cast<int>(chapters.size()));
    // "page num type ...": the pictures of each page.
    QMap<int, int> picturesOn;
    for (const QString& line : ReadOut("pdfimages", {"-list", kManual}).split('\n')) {
        const QRegularExpressionMatch m = QRegularExpression("^\\s*(\\d+)\\s+\\d+\\s+image\\s").match(line);
        if (m.hasMatch())
            ++picturesOn[m.captured(1).toInt()];
    }

    EXPECT_TRUE(Squeezed(pages.value(0)).contains(Squeezed(title))) << "the first page has no title";
    // Each chapter starts a page and runs to the next chapter's page.
    std::vector<int> starts;
    for (const Chapter& chapter : chapters) {
        int found = -1;
        for (int p = starts.empty() ? 0 : starts.back(); p < pages.size() && found < 0; ++p)
            if (Squeezed(pages[p]).startsWith(Squeezed(chapter.heading)))
                found = p;
        ASSERT_GE(found, 0) << "no page starts with the chapter " << chapter.heading.toStdString();
        starts.push_back(found);
    }
    starts.push_back(pages.size());
    int before = 0;
    for (int p = 0; p < starts.front(); ++p)
        before += picturesOn.value(p + 1);
    EXPECT_EQ(before, titlePictures) << "pictures before the first chapter";
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        int pictures = 0;
        for (int p = starts[c]; p < starts[c + 1]; ++p)
            pictures += picturesOn.value(p + 1);
        EXPECT_EQ(pictures, chapters[c].pictures) << chapters[c].heading.toStdString();
    }
}
