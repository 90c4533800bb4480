// Saving pages of a generated Content.IE5 cache through the real scan and assembly: the pages
// and the images they show arrive under their own names, without the number the cache added,
// and the references in the copies name the files beside them.

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Refresh.h"
#include "catalogue/RefreshHost.h"
#include "gendata/CacheGenerator.h"
#include "pageops/ImageQuestionView.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageSaver.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"
#include "platform/FileSystem.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pageops;

namespace {

// Answers the refresh without a user interface: folders are listed as given and no refresh request
// is ever pending. The back pointer is filled in after construction because Refresh takes the host
// in its constructor, so the host has to exist first.
struct Host : catalogue::RefreshHost {
    catalogue::Refresh* refresh = nullptr;
    QString listViewFolders(const QString& folder) override { return folder; }
    bool takeRefreshRequest(const QString&) override { return false; }
};

// Answers each image question with NoAlone at once, so a doubtful image cannot hold up the save
// waiting for a user.
struct NoQuestions : ImageQuestionView {
    int ask(const ImageQuestion&) override { return answer::NoAlone; }
    QString sizeText(const QString&) override { return QString(); }
};

} // namespace

TEST(Ie5Save, PagesAndImagesArriveWithoutTheCacheNumbers) {
    QTemporaryDir dir;
    gendata::GeneratorOptions options;
    options.outDir = dir.path() + QStringLiteral("/disk");
    options.pages = 30;
    options.shape = gendata::CacheShape::Ie5;
    const gendata::GeneratorReport g = gendata::generateCache(options);
    ASSERT_TRUE(g.ok);
    QDir().mkpath(dir.path() + QStringLiteral("/prog"));
    QDir().mkpath(dir.path() + QStringLiteral("/dest"));
    // The folders above were made through QDir, which the platform layer does not see, so its path
    // cache is emptied before paths are translated.
    platform::clearPathCache();
    const QString prog = platform::windowsPath(dir.path() + QStringLiteral("/prog"));
    util::setProgramFolder(prog);
    settings::SettingsStore store(prog + QStringLiteral("\\Quilb.INI"));

    catalogue::FolderState folders;
    folders.programFolder = prog;
    folders.viewFolder = platform::windowsPath(g.cacheFolder);
    folders.historyFolder = platform::windowsPath(g.historyFolder);
    folders.tempFolder = prog + QStringLiteral("\\TEMP");
    catalogue::CatalogueTexts texts;
    texts.listStamp = QStringLiteral("970829090000");
    catalogue::AssemblyUi assemblyUi;
    Host host;
    bool busy = false, closeRequested = false;
    catalogue::Refresh refresh(folders, texts, store, assemblyUi, host, catalogue::BusyFlags{busy, closeRequested});
    host.refresh = &refresh;
    // The lists are loaded before the folder change, which fills texts.catalogue and texts.scan
    // from the generated cache. Everything below reads those two.
    refresh.loadLists(false);
    refresh.viewFolderChange(folders.viewFolder);
    ASSERT_TRUE(folders.cacheView);

    // Every page row with an address, as the save sees the selected rows.
    QList<SaveRow> rows;
    const QList<catalogue::RowCells> cells = catalogue::splitRows(texts.catalogue.rowText);
    // r is the row number and also the index into fileSerials, so rows without a file or an
    // address are skipped without renumbering the rest.
    for (int r = 0; r < cells.size(); ++r) {
        if (cells.at(r).file.isEmpty() || cells.at(r).address.isEmpty())
            continue;
        rows.append({r, cells.at(r).title.toString(), cells.at(r).address.toString(), cells.at(r).file.toString(),
                     texts.scan.scanList.relativePathOfSerial(texts.catalogue.fileSerials.at(r))});
    }
    // Of the 30 generated pages some may lack an address. The lower bound keeps the checks below
    // from passing on an almost empty batch.
    ASSERT_GE(rows.size(), 20);

    ReferenceScanner scanner(folders, texts.scan);
    NoQuestions view;
    ImageQuestions questions(scanner.resolver(), folders.viewFolder, view);
    SaveUi ui;
    // The questions need the scanner's resolver and the scanner needs the questions, so the
    // scanner is built first and gets its asker by a setter, before the save starts.
    scanner.setUi(&ui);
    scanner.setAsker(&questions);
    PageSaver saver(folders, texts, scanner, questions, ui);
    const QString destination = platform::windowsPath(dir.path() + QStringLiteral("/dest"));
    saver.savePages(rows, destination, destination, false);

    const QStringList saved = QDir(dir.path() + QStringLiteral("/dest")).entryList(QDir::Files);
    // Matches the "[1]" of "logo[1].gif". Brackets around anything but digits would pass.
    const QRegularExpression cacheNumber(QStringLiteral("\\[\\d+\\]"));
    int pages = 0;
    for (const QString& name : saved) {
        EXPECT_FALSE(cacheNumber.match(name).hasMatch()) << name.toStdString();
        if (!name.endsWith(QStringLiteral(".htm")) && !name.endsWith(QStringLiteral(".html")))
            continue;
        ++pages;
        // Every GIF or JPEG image the copy shows by a plain name is a file beside it (PNG is
        // not an image kind the folder scan lists).
        const QByteArray text = platform::readFile(util::JoinPath(destination, name)).value_or(QByteArray());
        // Excluding slash and colon from the name leaves out references with a path or a scheme,
        // which need not exist beside the copy. The match is case-sensitive, so it finds tags
        // written as <IMG SRC.
        const QRegularExpression img(QStringLiteral("<IMG SRC=\"([^\"/:]+\\.(?:gif|jpg))\""));
        // Latin-1 turns each byte into one character, so the ASCII tags are found whatever
        // encoding the page has.
        for (auto it = img.globalMatch(QString::fromLatin1(text)); it.hasNext();) {
            const QString ref = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/dest/") + ref))
                << name.toStdString() << " " << ref.toStdString();
        }
    }
    // One copy for each row: a page lost, or written over another of the same name, would make the
    // count smaller.
    EXPECT_EQ(pages, rows.size());
    EXPECT_TRUE(saved.contains(QStringLiteral("logo.gif")));
}
