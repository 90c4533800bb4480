// Saves whose pages lie in one folder (a flat folder of saved pages, and a browser cache view)
// through the real scan, assembly and save, compared with the copies these saves made before the
// saves of whole trees of pages were added: file names, bytes and console lines must not change.
// The expected manifests are in tests/data/pageops; QUILB_FLAT_SAVE_OUT names a folder where the
// manifests of a run are written, to look at a difference.

#include "SaveFixture.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Refresh.h"
#include "catalogue/RefreshHost.h"
#include "gendata/CacheGenerator.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"

#include <QCryptographicHash>
#include <QDirIterator>

using namespace pageops;
using namespace pageops::test;

namespace {

struct Host : catalogue::RefreshHost {
    catalogue::Refresh* refresh = nullptr;
    QString listViewFolders(const QString& folder) override { return folder; }
    bool takeRefreshRequest(const QString&) override { return false; }
};

struct NoQuestions : ImageQuestionView {
    int ask(const ImageQuestion&) override { return answer::NoAlone; }
    QString sizeText(const QString&) override { return QString(); }
};

// The program folder, the settings and one view folder at a time, scanned and assembled as the
// window does it; saveAll() saves every page row of the catalogue into the destination.
class FlatSave {
public:
    explicit FlatSave(const QString& root) : m_root(root) {
        QDir().mkpath(root + QStringLiteral("/prog"));
        platform::clearPathCache();
        const QString prog = platform::windowsPath(root + QStringLiteral("/prog"));
        util::setProgramFolder(prog);
        m_store = std::make_unique<settings::SettingsStore>(prog + QStringLiteral("\\Quilb.INI"));
        m_folders.programFolder = prog;
        m_folders.tempFolder = prog + QStringLiteral("\\TEMP");
        m_texts.listStamp = QStringLiteral("970829090000");
    }

    void saveAll(const QString& viewHost, const QString& historyHost, const QString& destinationHost) {
        platform::clearPathCache();
        m_folders.viewFolder = platform::windowsPath(viewHost);
        m_folders.historyFolder = historyHost.isEmpty() ? QString() : platform::windowsPath(historyHost);
        catalogue::AssemblyUi assemblyUi;
        Host host;
        bool busy = false, closeRequested = false;
        catalogue::Refresh refresh(m_folders, m_texts, *m_store, assemblyUi, host,
                                   catalogue::BusyFlags{busy, closeRequested});
        host.refresh = &refresh;
        refresh.loadLists(false);
        refresh.viewFolderChange(m_folders.viewFolder);

        QList<SaveRow> rows;
        const QList<catalogue::RowCells> cells = catalogue::splitRows(m_texts.catalogue.rowText);
        for (int r = 0; r < cells.size(); ++r) {
            if (cells.at(r).file.isEmpty())
                continue;
            rows.append({r, cells.at(r).title.toString(), cells.at(r).address.toString(), cells.at(r).file.toString(),
                         m_texts.scan.scanList.relativePathOfSerial(m_texts.catalogue.fileSerials.at(r))});
        }
        ASSERT_FALSE(rows.isEmpty());
        ReferenceScanner scanner(m_folders, m_texts.scan);
        NoQuestions view;
        ImageQuestions questions(scanner.resolver(), m_folders.viewFolder, view);
        scanner.setUi(&ui);
        scanner.setAsker(&questions);
        PageSaver saver(m_folders, m_texts, scanner, questions, ui);
        QDir().mkpath(destinationHost);
        platform::clearPathCache();
        const QString destination = platform::windowsPath(destinationHost);
        saver.savePages(rows, destination, destination, false);
        for (const ConsoleLine& line : ui.lines)
            m_console.append(QString::number(line.colour) + u' ' + line.text);
        ui.lines.clear();
    }

    // Every file under `destinationHost` (path, size, SHA-1), then the console lines of the saves,
    // with the temporary folder's paths written as "<root>".
    QString manifest(const QString& destinationHost, bool withConsole) const {
        QStringList files;
        QDirIterator it(destinationHost, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            files.append(path.mid(destinationHost.size() + 1) + u' ' + QString::number(bytes.size()) + u' ' +
                         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
        }
        files.sort();
        QString out = files.join(u'\n') + u'\n';
        if (withConsole) {
            const QString windowsRoot = platform::windowsPath(m_root);
            for (QString line : m_console)
                out += line.replace(windowsRoot, QStringLiteral("<root>")) + u'\n';
        }
        return out;
    }

    RecordingSaveUi ui;

private:
    QString m_root;
    std::unique_ptr<settings::SettingsStore> m_store;
    catalogue::FolderState m_folders;
    catalogue::CatalogueTexts m_texts;
    QStringList m_console;
};

QString expectedManifest(const char* name) {
    QFile f(QStringLiteral(QUILB_TEST_DATA "/pageops/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no expected manifest %1>").arg(QLatin1String(name));
    return QString::fromUtf8(f.readAll());
}

void compareWithExpected(const QString& manifest, const char* name) {
    const QString out = qEnvironmentVariable("QUILB_FLAT_SAVE_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        QFile f(out + u'/' + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(manifest.toUtf8());
    }
    const QStringList got = manifest.split(u'\n');
    const QStringList want = expectedManifest(name).split(u'\n');
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QString g = got.value(i, QStringLiteral("<none>"));
        const QString w = want.value(i, QStringLiteral("<none>"));
        if (g != w) {
            ADD_FAILURE() << name << " line " << i + 1 << ": got \"" << g.toStdString() << "\", expected \""
                          << w.toStdString() << '"';
            return;
        }
    }
}

gendata::GeneratorReport generated(const QString& root) {
    gendata::GeneratorOptions options;
    options.outDir = root + QStringLiteral("/disk");
    options.pages = 40;
    options.seed = 7;
    return gendata::generateCache(options);
}

} // namespace

TEST(FlatSave, CacheViewCopiesAreUnchanged) {
    QTemporaryDir dir;
    const gendata::GeneratorReport g = generated(dir.path());
    ASSERT_TRUE(g.ok);
    FlatSave save(dir.path());
    save.saveAll(g.cacheFolder, g.historyFolder, dir.path() + QStringLiteral("/dest"));
    compareWithExpected(save.manifest(dir.path() + QStringLiteral("/dest"), true), "ie3-cache-save.txt");
}

TEST(FlatSave, FlatFolderCopiesAreUnchanged) {
    // Two flat folders of saved pages saved one after the other into one destination: the second
    // one's pages clash with the first one's names, get numbered, and have their links fixed.
    QTemporaryDir dir;
    const gendata::GeneratorReport g = generated(dir.path());
    ASSERT_TRUE(g.ok);
    FlatSave save(dir.path());
    const QString destination = dir.path() + QStringLiteral("/dest");
    save.saveAll(g.cacheFolder + QStringLiteral("/cache1"), QString(), destination);
    save.saveAll(g.cacheFolder + QStringLiteral("/cache2"), QString(), destination);
    compareWithExpected(save.manifest(destination, true), "flat-folder-save.txt");
}

TEST(FlatSave, CorpusFlatFolderCopiesAreUnchanged) {
    // The help pages of one folder, with their images in a subfolder.
    const QString folder = QStringLiteral(QUILB_CORPUS_DIR "/sakura-help-sjis/help/sakura/res");
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << "the shared corpus is not at " << QUILB_CORPUS_DIR;
    QTemporaryDir dir;
    FlatSave save(dir.path());
    save.saveAll(folder, QString(), dir.path() + QStringLiteral("/dest"));
    compareWithExpected(save.manifest(dir.path() + QStringLiteral("/dest"), false), "sakura-res-save.txt");
}
