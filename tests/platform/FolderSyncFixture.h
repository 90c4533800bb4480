#pragma once

// A drive C: in a temporary folder whose folder syncs are recorded, for the tests of folder
// syncs and of the Trash.

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform::test {

// C: is drive_c of a temporary folder; every folder synced is recorded, relative to drive_c,
// with whether the file `watched` (a host path) existed at that moment.
class FolderSyncFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        resetDriveMap(m_dir.path());
        clearPathCache();
        m_c = m_dir.path() + QStringLiteral("/drive_c");
        QDir().mkpath(m_c);
        setFolderSyncObserver([this](const QByteArray& folder) {
            const QString name = QFile::decodeName(folder);
            synced.append(name.startsWith(m_c) ? (name == m_c ? QStringLiteral(".") : name.mid(m_c.size() + 1)) : name);
            watchedThen.append(!watched.isEmpty() && QFile::exists(watched));
        });
    }
    void TearDown() override {
        setFolderSyncObserver({});
        resetDriveMap(m_dir.path());
    }
    void put(const QString& relative, const QByteArray& bytes = "x") {
        const QString path = m_c + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_c;
    QStringList synced;
    QList<bool> watchedThen;
    QString watched;
};

} // namespace platform::test
