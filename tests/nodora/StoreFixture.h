#pragma once
// A scratch data directory for the organisation device file, and the file's bytes.
#include "OrganizationDeviceStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VELMORA_USER_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override { qunsetenv("VELMORA_USER_DIR"); }

    QString FilePath() const { return m_dir.path() + "/Organization/OrganizationDevice.xml"; }
    QByteArray FileBytes() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& bytes) const
    {
        QDir().mkpath(m_dir.path() + "/Organization");
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static TabDevice_t Device(qint64 id, const QString& domain, const QString& password = QString())
    {
        TabDevice_t device;
        device.idUnique = id;
        device.name = "Door " + QString::number(id);
        device.domain = domain;
        device.port = 37777;
        device.username = "admin";
        device.password = password;
        device.type = 1;
        return device;
    }

    // A start as the page makes it: the file read, each record given the id
    // the device service gave its device (-1: refused, kept as it stands),
    // each entry naming the record it was read from. Empty when the file
    // does not read.
    static std::vector<COrganizationDeviceStore::ListEntry> StartEntries(COrganizationDeviceStore& store,
                                                                         const std::vector<qint64>& ids)
    {
        std::vector<TabDevice_t> read;
        std::vector<COrganizationDeviceStore::StoredElement> elements;
        std::vector<COrganizationDeviceStore::ListEntry> entries;
        if (store.ReadDevices(read, &elements) != static_cast<int>(ids.size()))
            return entries;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            COrganizationDeviceStore::ListEntry entry;
            entry.fromRecord = static_cast<int>(i);
            entry.kept = ids[i] < 0;
            if (entry.kept) {
                entry.element = elements[i];
            } else {
                entry.device = read[i];
                entry.device.idUnique = ids[i];
            }
            entries.push_back(entry);
        }
        return entries;
    }

    QTemporaryDir m_dir;
};
