// The tr() texts of source folders, as lupdate finds them, and the finished
// translations of a .ts file.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

struct SourceText {
    QString context;
    QString source;
    QString comment;      // disambiguation
    QStringList locations; // file:line
    QString Key() const { return context + QChar(1) + source + QChar(1) + comment; }
};

// Runs lupdate over the folders and files into a fresh .ts and reads every text
// it found. False, with the reason, when lupdate cannot run.
bool ScanTexts(const QStringList& paths, const QStringList& includeDirs, QVector<SourceText>* texts,
               QString* error);

struct TsFile {
    QString language;             // the TS element's language attribute
    QSet<QString> finished;       // keys of texts with a finished translation
};

// Reads a .ts file. False, with the reason, when it cannot be read or parsed.
bool ReadTsFile(const QString& path, TsFile* file, QString* error);
