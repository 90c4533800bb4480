// Real saved pages of the shared corpus, each saved on its own by the program's save and checked
// against its source with SavedCopyChecker. Skipped when the corpus is absent.

#include "SaveFixture.h"
#include "SavedCopyChecker.h"

#include "util/ImageTypes.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <iostream>

using namespace pageops;
using namespace pageops::test;

namespace {

struct CorpusFolder {
    const char* folder;
    int leastCopied; // images the pages have beside them, which the copies must have too
};

class CorpusSaveTest : public SaveFixture, public ::testing::WithParamInterface<CorpusFolder> {};

TEST_P(CorpusSaveTest, SavedCopiesKeepEveryWorkingReference) {
    const QString corpus = QStringLiteral(QUILB_CORPUS_DIR);
    const QString root = corpus + u'/' + QString::fromLatin1(GetParam().folder);
    if (!QFileInfo(root).isDir())
        GTEST_SKIP() << "the shared corpus is not at " << corpus.toStdString();
    folders.viewFolder = platform::windowsPath(root);
    // The images of the view folder itself, as the folder scan lists them.
    for (const platform::FindEntry& e : platform::findFiles(folders.viewFolder + QStringLiteral("\\*.*"))) {
        if (!e.isFolder() && util::IsImageFileName(e.name))
            scan.imageList.append(u'\\' + e.name.toLower());
    }

    QStringList pages;
    QDirIterator it(root, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The pages that show images; the others would only make the run longer.
        const QString host = it.next();
        const QByteArray bytes = readBack(platform::windowsPath(host)).toLower();
        if (bytes.contains("<img") || bytes.contains("background") || bytes.contains("url("))
            pages.append(host);
    }
    pages.sort();
    ASSERT_FALSE(pages.isEmpty());

    // QUILB_CORPUS_COPIES names a folder where the copies are kept, to look at them in a browser.
    const QString keep = qEnvironmentVariable("QUILB_CORPUS_COPIES");
    const QString copies = keep.isEmpty() ? m_dir.path() : keep + u'/' + QString::fromLatin1(GetParam().folder);
    QDir().mkpath(copies);
    CopyFigures all;
    int n = 0;
    for (const QString& host : pages) {
        const QString relative = platform::windowsPath(host).mid(folders.viewFolder.size() + 1);
        const QString name = util::FileNameOf(relative);
        const QString target = platform::windowsPath(copies + QStringLiteral("/copy") + QString::number(++n));
        platform::createFolder(target);
        saver().savePages({SaveRow{-1, name, QString(), name, relative}}, target, target, false);
        const QString copy = util::JoinPath(target, PageSaver::targetNameOf(name, QString()));
        const CopyFigures f = checkSavedCopy(readBack(util::JoinPath(folders.viewFolder, relative)),
                                             QFileInfo(host).path(), readBack(copy), platform::hostPath(target));
        for (const QString& fault : f.faults)
            ADD_FAILURE() << relative.toStdString() << ": " << fault.toStdString();
        all.add(f);
    }
    std::cout << GetParam().folder << ": " << all.pages << " pages, references copied " << all.copied
              << ", left as they were " << all.left << ", dangling " << all.dangling << std::endl;
    EXPECT_EQ(all.dangling, 0);
    EXPECT_GE(all.copied, GetParam().leastCopied);
}

// The checker itself: each broken copy is caught.
TEST(SavedCopyCheckerTest, BrokenCopiesAreCaught) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("src/img"));
    QDir(dir.path()).mkpath(QStringLiteral("copy"));
    const auto write = [&](const QString& relative, const QByteArray& bytes) {
        QFile f(dir.path() + u'/' + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("src/img/a.png"), "A");
    write(QStringLiteral("copy/a.png"), "A");
    write(QStringLiteral("copy/other.png"), "not A");
    const QByteArray source = "<p>x</p><img src=\"img/a.png\"><img src=\"http://h/r.png\">";
    const struct {
        const char* copy;
        int copied, left, dangling;
    } cases[] = {
        {"<p>x</p><img src=\"a.png\"><img src=\"http://h/r.png\">", 1, 1, 0},
        {"<p>y</p><img src=\"a.png\"><img src=\"http://h/r.png\">", 0, 0, 1},     // a byte outside changed
        {"<p>x</p><img src=\"gone.png\"><img src=\"http://h/r.png\">", 0, 1, 1},  // names nothing
        {"<p>x</p><img src=\"other.png\"><img src=\"http://h/r.png\">", 0, 1, 1}, // another picture
        {"<p>x</p><img src=\"img/a.png\"><img src=\"http://h/r.png\">", 0, 1, 1}, // left, not beside
        {"<p>x</p><img src=\"a.png\"><img src=\"r.png\">", 1, 0, 1},              // remote made local
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        const CopyFigures f =
            checkSavedCopy(source, dir.path() + QStringLiteral("/src"), c.copy, dir.path() + QStringLiteral("/copy"));
        EXPECT_EQ(f.copied, c.copied);
        EXPECT_EQ(f.left, c.left);
        EXPECT_EQ(f.dangling, c.dangling);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusSaveTest,
                         ::testing::Values(CorpusFolder{"gutenberg-15122", 16}, CorpusFolder{"sakura-help-sjis", 1},
                                           CorpusFolder{"readability", 0}, CorpusFolder{"wpull-samples", 0}));

} // namespace
