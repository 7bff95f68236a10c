// Every text the operator can see is translated: lupdate lists the tr() texts of
// each translation module's sources, and the module's .ts files must hold a
// finished translation of each. Texts in folders that no module scans fail too.
#include "LupdateTexts.h"
#include "TranslationManifest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Leaves out empty entries, which would otherwise reach lupdate as an -I with an empty argument.
QStringList IncludeDirs()
{
    QStringList dirs;
    for (const char* d : kIncludeDirs)
        if (*d)
            dirs << QString::fromUtf8(d);
    return dirs;
}

QString Relative(const QString& path)
{
    return QDir(kSourceRoot).relativeFilePath(path);
}

// One line per text, such as `[Dlg] "Open" / menu  (src/a.cpp:12, src/b.cpp:7)`. All four values
// go into a single arg() call, so a source text that itself contains %1 is printed as it is and
// not filled in.
QString Listed(const QVector<SourceText>& texts)
{
    QString out;
    for (const SourceText& t : texts) {
        QStringList where;
        for (const QString& l : t.locations)
            where << Relative(l);
        out += QString("  [%1] \"%2\"%3  (%4)\n")
                   .arg(t.context, t.source, t.comment.isEmpty() ? QString() : " / " + t.comment, where.join(", "));
    }
    return out;
}

class ModuleTranslations : public ::testing::TestWithParam<TranslationModule> {};

// The sources are scanned once, then every .ts file of the module is held against the full list on
// its own: a text finished in one language still fails for another that lacks it.
TEST_P(ModuleTranslations, EveryTextOfTheModulesSourcesHasAFinishedTranslation)
{
    const TranslationModule& module = GetParam();
    QStringList scan;
    for (const char* folder : module.scanFolders)
        scan << QString::fromUtf8(folder);
    QVector<SourceText> texts;
    QString error;
    ASSERT_TRUE(ScanTexts(scan, IncludeDirs(), &texts, &error)) << qPrintable(error);

    // Without a .ts file the loop below would check nothing and the test would pass.
    ASSERT_FALSE(module.tsFiles.empty());
    for (const char* tsPath : module.tsFiles) {
        const QString path = QString::fromUtf8(tsPath);
        TsFile ts;
        ASSERT_TRUE(ReadTsFile(path, &ts, &error)) << qPrintable(error);
        // lrelease takes its plural rules from the file's language.
        const QString code = QFileInfo(path).completeBaseName().section('_', -1);
        // The code is what follows the last underscore: app_de.ts gives "de", which accepts the
        // languages "de" and "de_DE".
        EXPECT_TRUE(ts.language.startsWith(code)) << qPrintable(Relative(path)) << ": language \""
                                                  << qPrintable(ts.language) << "\" for the code " << qPrintable(code);
        QVector<SourceText> missing;
        // Keys must match in context, source and disambiguation, so a reworded source text or one
        // moved to another class counts as missing until it is translated again.
        for (const SourceText& t : texts)
            if (!ts.finished.contains(t.Key()))
                missing.push_back(t);
        // The counts are filled in first and the list in the last arg() call, so that placeholders
        // inside the listed texts are not replaced.
        EXPECT_TRUE(missing.isEmpty())
            << qPrintable(QString("%1 of %2 texts have no finished translation in %3:\n%4"
                                  "Add them with `cmake --build build --target %5_lupdate`, then translate "
                                  "every entry marked unfinished and remove that mark.")
                              .arg(missing.size())
                              .arg(texts.size())
                              .arg(Relative(path), Listed(missing), QString::fromUtf8(module.name)));
    }
}

// The module name becomes part of the test name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Modules, ModuleTranslations, ::testing::ValuesIn(kTranslationModules),
                         [](const ::testing::TestParamInfo<TranslationModule>& info) {
                             return std::string(info.param.name);
                         });

// Folders that hold no operator text of ours: tests, benchmarks, build helpers, art.
bool OutsideTheProgram(const QString& name)
{
    static const QStringList kSkipped{"tests", "bench", "cmake", "scripts", "resources"};
    return name.startsWith('.') || kSkipped.contains(name);
}

// The source folders and files below `dir` that no translation module scans.
void CollectUnscanned(const QString& dir, const QStringList& scanned, QStringList* out)
{
    QDir d(dir);
    for (const QFileInfo& entry : d.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = entry.absoluteFilePath();
        if (entry.isFile()) {
            // Reached for files lying directly in a folder that is walked; folders handed over
            // whole are left to lupdate to search.
            if (QRegularExpression("\\.(cpp|h|ui)$").match(path).hasMatch())
                *out << path;
            continue;
        }
        // These names are skipped at the top only; a folder called resources further down is still
        // looked at.
        if (dir == QString(kSourceRoot) && OutsideTheProgram(entry.fileName()))
            continue;
        if (QFileInfo::exists(path + "/CMakeCache.txt") || path == QString(kBinaryRoot))
            continue; // a build tree
        bool isScanned = false, holdsScanned = false;
        // With only src/ui scanned, src holds a scanned folder and is walked, src/ui is dropped,
        // and src/net is added whole. The added slash keeps src/uikit from passing as a part of
        // src/ui.
        for (const QString& s : scanned) {
            isScanned = isScanned || path == s || path.startsWith(s + "/");
            holdsScanned = holdsScanned || s.startsWith(path + "/");
        }
        if (isScanned)
            continue;
        if (holdsScanned)
            CollectUnscanned(path, scanned, out);
        else
            *out << path;
    }
}

// The counterpart of the module test: it scans what the modules leave out, and a single text found
// there is a failure.
TEST(Translations, NoTextLiesOutsideTheFoldersTheModulesTranslate)
{
    QStringList scanned;
    // Cleaned because CollectUnscanned compares paths as strings; a trailing slash or a ".." would
    // keep a folder from matching.
    for (const TranslationModule& m : kTranslationModules)
        for (const char* folder : m.scanFolders)
            scanned << QDir::cleanPath(QString::fromUtf8(folder));
    QStringList unscanned;
    CollectUnscanned(QDir::cleanPath(kSourceRoot), scanned, &unscanned);
    // An empty list would mean that the walk found nothing, and the check below would prove
    // nothing.
    ASSERT_FALSE(unscanned.isEmpty());

    QVector<SourceText> texts;
    QString error;
    ASSERT_TRUE(ScanTexts(unscanned, IncludeDirs(), &texts, &error)) << qPrintable(error);
    EXPECT_TRUE(texts.isEmpty()) << qPrintable(
        QString("these texts would never be translated; scan their folder in a module's velmora_translations:\n%1")
            .arg(Listed(texts)));
}

} // namespace
