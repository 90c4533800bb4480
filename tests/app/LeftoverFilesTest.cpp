// The clean-up at start removes the temporary files a crash left, in every folder the program
// writes into and one level below, and nothing of the user's.

#include "app/LeftoverFiles.h"
#include "pageops/TemporaryPageNote.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class LeftoverFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void put(const QString& relative) {
        const QString path = m_dir.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QStringList allFiles() const {
        QStringList out;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(m_dir.path().size() + 1);
        out.sort();
        return out;
    }

private slots:
    void onlyTheProgramsOwnTemporariesGo() {
        platform::resetDriveMap(m_dir.path());
        platform::clearPathCache();
        const QStringList leftovers{
            QStringLiteral(".~quilb-1a2b.tmp"),                     // program folder
            QStringLiteral("TEMP/.~quilb-3c.tmp"),                  // its TEMP folder
            QStringLiteral("drive_c/view/cache1/.~quilb-4d.tmp"),   // a cache subfolder
            QStringLiteral("drive_c/dest/.~quilb-5e.tmp"),          // a destination
            QStringLiteral("drive_c/backup/cache2/.~quilb-6f.tmp"), // image folder of the backup
            QStringLiteral("drive_c/dest/TEMP.HTM"),                // the copy of a save that died
        };
        const QStringList kept{
            QStringLiteral("Quilb.INI"),
            QStringLiteral("drive_c/dest/page.htm"),
            QStringLiteral("drive_c/dest/TEMP_01.HTM"), // a user's page of that name
            QStringLiteral("drive_c/view/TEMP.HTM"),
            QStringLiteral("drive_c/view/cache1/.~quilb-notes.tmp"),
            QStringLiteral("drive_c/view/cache1/sub/.~quilb-7a.tmp"), // two levels down: not written there
            QStringLiteral("drive_c/other/.~quilb-8b.tmp"),           // a folder the program does not know
        };
        for (const QString& f : leftovers + kept)
            put(f);
        const QString program = platform::windowsPath(m_dir.path());
        pageops::TemporaryPageNote note;
        QVERIFY(note.note(program, QStringLiteral("C:\\dest\\TEMP.HTM")));
        platform::clearPathCache();

        const QStringList folders{QStringLiteral("C:\\view"), QStringLiteral("C:\\dest"), QStringLiteral("C:\\backup"),
                                  QStringLiteral("C:\\DEST")};
        // Looking for the temporary files of atomic writes (the start does it on another thread)
        // changes nothing and finds each once, though a folder is named twice.
        const QStringList before = allFiles();
        QStringList found;
        for (const QString& path : app::findLeftoverTemps(program, program + QStringLiteral("\\TEMP"), folders))
            found.append(platform::hostPath(path).mid(m_dir.path().size() + 1));
        found.sort();
        QStringList atomicTemps = leftovers.filter(QStringLiteral(".~quilb-"));
        atomicTemps.sort();
        QCOMPARE(found, atomicTemps);
        QCOMPARE(allFiles(), before);

        const int removed = app::removeLeftoverFiles(program, program + QStringLiteral("\\TEMP"), folders);
        QCOMPARE(removed, int(leftovers.size()));
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(allFiles(), expected);
    }
};

QTEST_GUILESS_MAIN(LeftoverFilesTest)
#include "LeftoverFilesTest.moc"
