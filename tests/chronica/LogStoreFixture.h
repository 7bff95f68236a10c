#pragma once

#include <chronica/QOperatorDB.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Each test gets its own data directory (VELMORA_USER_DIR) and a freshly
// connected store with its table.
class LogStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dbPath() const { return m_dir->path() + QStringLiteral("/log.db"); }
    QOperatorDB* db() const { return QOperatorDB::GetInstance(); }

    // Runs the sqlite3 command-line tool on log.db; returns its standard
    // output (list mode, '|' separated, one row per line).
    QString sqliteCli(const QString& sql) const;
    int countRows(const QString& where = QString()) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Time text of `base` moved by `seconds`, in the stored format.
std::string shiftedTime(const char* base, int seconds);
