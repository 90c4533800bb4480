#include "PageOpsFixture.h"

#include "pageops/DoubtfulImageAsker.h"
#include "pageops/FileTests.h"
#include "pageops/ReferenceScanner.h"
#include "platform/TextCodec.h"

#include <QDirIterator>
#include <QRegularExpression>

using namespace pageops;
using namespace pageops::test;

namespace {

class ReferenceScannerTest : public PageOpsFixture {
protected:
    ReferenceScanner& scanner() {
        if (!m_scanner) {
            m_scanner = std::make_unique<ReferenceScanner>(folders, scan);
            m_scanner->setUi(&console);
            m_scanner->resetBatch();
        }
        return *m_scanner;
    }
    // Saves one page as a save does: read under the target's name, rewrite, copy the images.
    QByteArray save(const QString& pageName, const QByteArray& bytes, const QString& address = QString()) {
        const QString page = writeFile(QStringLiteral("view/") + pageName, bytes);
        const QString target = dest(pageName);
        scanner().setPageAddress(address);
        EXPECT_TRUE(scanner().readPage(page, target));
        scanner().rewritePage(target, destination);
        scanner().copyImages(destination);
        return readBack(target);
    }

    RecordingConsole console;
    std::unique_ptr<ReferenceScanner> m_scanner;
};

const QString Img = QStringLiteral(" ・画像: ");

TEST_F(ReferenceScannerTest, SharedImageIsReportedOnceAndCopiedOnce) {
    addImage(QStringLiteral("logo.gif"));
    const QByteArray first = save(QStringLiteral("one.htm"), "<img src=\"logo.gif\"><img src=\"logo.gif\">");
    EXPECT_EQ(first, QByteArray("<img src=\"logo.gif\"><img src=\"logo.gif\">"));
    EXPECT_EQ(console.texts().count(Img + QStringLiteral("logo.gif（コピー）")), 1);
    EXPECT_EQ(scanner().lists().copyList.entries(), QStringList{QStringLiteral("logo.gif")});
    EXPECT_TRUE(exists(dest(QStringLiteral("logo.gif"))));

    // A second page of the batch: shared and already reported, so neither copied nor listed again.
    console.lines.clear();
    const QByteArray second = save(QStringLiteral("two.htm"), "<IMG SRC=Logo.gif>");
    EXPECT_EQ(second, QByteArray("<IMG SRC=\"logo.gif\">"));
    EXPECT_TRUE(scanner().lists().copyList.isEmpty());
    EXPECT_EQ(console.texts(), QStringList{QStringLiteral("HTMﾌｧｲﾙ [") + dest(QStringLiteral("two.htm")) + u']'});
}

TEST_F(ReferenceScannerTest, SecondPageSharingAnImageReportsItShared) {
    addImage(QStringLiteral("cache1/logo.gif"));
    folders.cacheView = true;
    scan.cacheIndex.append(QStringLiteral("host/logo.gif"), QStringLiteral("cache1\\logo.gif"));
    save(QStringLiteral("one.htm"), "<img src=\"logo.gif\">", QStringLiteral("host/one.htm"));
    EXPECT_TRUE(console.texts().contains(Img + QStringLiteral("cache1\\logo.gif（コピー）")));
    scanner().lists().reportedList.reset(); // a second batch member reported by another console
    console.lines.clear();
    save(QStringLiteral("two.htm"), "<img src=\"logo.gif\">", QStringLiteral("host/two.htm"));
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("cache1\\logo.gif（共用）")), 1);
    EXPECT_TRUE(scanner().lists().copyList.isEmpty());
}

TEST_F(ReferenceScannerTest, IdenticalCopyInTheDestinationIsNotCopiedAgain) {
    addImage(QStringLiteral("logo.gif"), "same-bytes");
    writeFile(QStringLiteral("dest/logo.gif"), "same-bytes");
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=logo.gif>");
    EXPECT_EQ(out, QByteArray("<img src=logo.gif>"));
    EXPECT_TRUE(scanner().lists().copyList.isEmpty());
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("logo.gif（保存先に同一画像あり）")), 1);
}

TEST_F(ReferenceScannerTest, NumberedIdenticalCopyIsFoundAfterDifferentOnes) {
    addImage(QStringLiteral("logo.gif"), "the-image");
    writeFile(QStringLiteral("dest/logo.gif"), "different");
    writeFile(QStringLiteral("dest/logo～01.gif"), "other-one");
    writeFile(QStringLiteral("dest/logo～02.gif"), "the-image");
    const QByteArray out = save(QStringLiteral("p.htm"), "<p><img src=\"logo.gif\" alt=a></p>");
    EXPECT_EQ(platform::decode(out, platform::Encoding::Utf8),
              QStringLiteral("<p><img src=\"logo～02.gif\" alt=a></p>"));
    EXPECT_TRUE(console.texts().contains(Img + QStringLiteral("logo～02.gif（保存先に同一画像あり）")));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("different"));
}

TEST_F(ReferenceScannerTest, DifferentFileOfTheSameNameGetsAFreeNumber) {
    addImage(QStringLiteral("logo.gif"), "the-image");
    writeFile(QStringLiteral("dest/logo.gif"), "different");
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=logo.gif>");
    EXPECT_EQ(platform::decode(out, platform::Encoding::Utf8), QStringLiteral("<img src=\"logo～01.gif\">"));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo～01.gif"))), QByteArray("the-image"));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("different"));
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("logo～01.gif（名前重複のため 名前を変更）")), 3);
}

TEST_F(ReferenceScannerTest, SameNameFromTwoAddressesIsNumberedApart) {
    folders.cacheView = true;
    addImage(QStringLiteral("cache1/logo.gif"), "from-a");
    addImage(QStringLiteral("cache2/logo.gif"), "from-b");
    scan.cacheIndex.append(QStringLiteral("host/a/logo.gif"), QStringLiteral("cache1\\logo.gif"));
    scan.cacheIndex.append(QStringLiteral("host/b/logo.gif"), QStringLiteral("cache2\\logo.gif"));
    const QByteArray out =
        save(QStringLiteral("p.htm"), "<img src=\"a/logo.gif\"><img src=\"b/logo.gif\">", QStringLiteral("host/p.htm"));
    EXPECT_EQ(out, QByteArray("<img src=\"logo.gif\"><img src=\"logo_01.gif\">"));
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("logo_01.gif（名前重複のため 名前を変更）")), 3);
    EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("from-a"));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo_01.gif"))), QByteArray("from-b"));
}

TEST_F(ReferenceScannerTest, EveryNameGivenToOneFileIsCopied) {
    // Outside a cache view both addresses resolve to the one logo.gif; the second reference is
    // numbered apart all the same, so that name must get its file too.
    addImage(QStringLiteral("logo.gif"));
    const QByteArray out =
        save(QStringLiteral("p.htm"), "<img src=\"a/logo.gif\"><img src=\"b/logo.gif\"><img src=\"a/logo.gif\">",
             QStringLiteral("host/p.htm"));
    EXPECT_EQ(out, QByteArray("<img src=\"logo.gif\"><img src=\"logo_01.gif\"><img src=\"logo.gif\">"));
    EXPECT_TRUE(exists(dest(QStringLiteral("logo.gif"))));
    EXPECT_TRUE(exists(dest(QStringLiteral("logo_01.gif"))));
}

TEST_F(ReferenceScannerTest, JpegBecomesJpgOnlyOutsideDisplayMode) {
    addImage(QStringLiteral("photo.JPEG"));
    scanner().modes().useJpgOnly = true;
    QByteArray out = save(QStringLiteral("p.htm"), "<img src=photo.JPEG>");
    EXPECT_EQ(out, QByteArray("<img src=\"photo.jpg\">"));
    EXPECT_TRUE(exists(dest(QStringLiteral("photo.jpg"))));

    scanner().resetBatch();
    scanner().modes().displayMode = true;
    out = save(QStringLiteral("q.htm"), "<img src=img/photo.JPEG>");
    EXPECT_EQ(out, QByteArray("<img src=\"photo.jpeg\">"));
}

TEST_F(ReferenceScannerTest, LinksLoseTheirFolderAndAreListed) {
    addImage(QStringLiteral("big.gif"));
    const QByteArray out =
        save(QStringLiteral("p.htm"), "<a href=\"sub/page2.htm\">x</a><a href=\"http://h/a/b.htm\">y</a>"
                                      "<a href=\"pics/big.gif\">z</a><a href = dir/q.html>w</a><abbr title=t>");
    EXPECT_EQ(out, QByteArray("<a href=\"page2.htm\">x</a><a href=\"http://h/a/b.htm\">y</a>"
                              "<a href=\"big.gif\">z</a><a href = q.html>w</a><abbr title=t>"));
    const auto& links = scanner().lists().linkList;
    EXPECT_EQ(links.text(), QString(QChar(13) + QStringLiteral("page2.htm") + QChar(2) + QStringLiteral("p.htm") +
                                    QChar(13) + QStringLiteral("q.html") + QChar(2) + QStringLiteral("p.htm")));
    EXPECT_TRUE(scanner().pageChanged());
}

TEST_F(ReferenceScannerTest, BodyBackgroundIsAnImageOnlyWithAnImageName) {
    addImage(QStringLiteral("back.gif"));
    writeFile(QStringLiteral("view/p.htm"), "<body background=\"i/back.gif\"><body bgcolor=red>");
    scanner().readPage(folders.viewFolder + QStringLiteral("\\p.htm"), QStringLiteral("p.htm"));
    scanner().listImages();
    EXPECT_EQ(console.texts(), QStringList({QStringLiteral("HTMﾌｧｲﾙ [p.htm]"), Img + QStringLiteral("back.gif")}));
    EXPECT_EQ(scanner().lists().copyList.entries(), QStringList{QStringLiteral("back.gif")});
}

TEST_F(ReferenceScannerTest, ListingReportsMissingImagesAndDeleteListingMarks) {
    addImage(QStringLiteral("here.gif"));
    writeFile(QStringLiteral("view/p.htm"), "<img src=here.gif><img src=gone.gif><img src=here.gif>");
    scanner().readPage(folders.viewFolder + QStringLiteral("\\p.htm"), QStringLiteral("p.htm"));
    scanner().listImages();
    EXPECT_EQ(console.texts(), QStringList({QStringLiteral("HTMﾌｧｲﾙ [p.htm]"), Img + QStringLiteral("here.gif"),
                                            Img + QStringLiteral("gone.gif\t(ﾌｧｲﾙ無し)")}));
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("gone.gif\t(ﾌｧｲﾙ無し)")), 8);

    console.lines.clear();
    scanner().resetBatch();
    scanner().modes().deleteListing = true;
    scanner().modes().quietReading = true;
    scanner().readPage(folders.viewFolder + QStringLiteral("\\p.htm"), QStringLiteral("p.htm"));
    scanner().modes().quietReading = false;
    scanner().listImages();
    EXPECT_EQ(console.texts(), QStringList{Img + QStringLiteral("here.gif（削除）")});
}

TEST_F(ReferenceScannerTest, PageWithoutTagsAndMissingPage) {
    writeFile(QStringLiteral("view/p.htm"), "just text, no tags");
    scanner().readPage(folders.viewFolder + QStringLiteral("\\p.htm"), QStringLiteral("p.htm"));
    scanner().listImages();
    EXPECT_EQ(console.texts(), QStringList{QStringLiteral("HTMﾌｧｲﾙ [p.htm]")});
    EXPECT_EQ(scanner().fileLine(), 0);

    EXPECT_FALSE(scanner().readPage(folders.viewFolder + QStringLiteral("\\none.htm"), QStringLiteral("none.htm")));
    EXPECT_TRUE(scanner().readFailed());
    EXPECT_EQ(console.texts().last(), QStringLiteral("　　… ファイル無し"));
    EXPECT_EQ(scanner().page().length(), 0);
}

TEST_F(ReferenceScannerTest, ShiftJisCopyKeepsEveryByteOutsideTheReferences) {
    addImage(QStringLiteral("pic.gif"));
    // Shift_JIS text with CR LF line ends, a lone LF, a tag broken over lines and an invalid byte.
    const QByteArray title = platform::encode(QStringLiteral("日本語のページ"), platform::Encoding::Windows31J);
    QByteArray page = "<html><head><meta charset=Shift_JIS><title>" + title + "</title></head>\r\n<body>\n" +
                      QByteArray("\x82\xa0\x81\xff\xfe") + "\r\n<img\r\nsrc=\"img/pic.gif\" alt=" + title +
                      ">\r\n</body></html>\r\n";
    const QByteArray out = save(QStringLiteral("p.htm"), page);
    QByteArray expected = page;
    expected.replace("src=\"img/pic.gif\"", "src=\"pic.gif\"");
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(exists(dest(QStringLiteral("pic.gif"))));
}

TEST_F(ReferenceScannerTest, Utf8PageWithBomIsWrittenInUtf8) {
    addImage(QStringLiteral("ロゴ.gif"));
    const QByteArray page = "\xEF\xBB\xBF<p>\xE6\x97\xA5</p><img alt='x' src=\"../ロゴ.gif\">";
    const QByteArray out = save(QStringLiteral("p.htm"), page);
    EXPECT_EQ(out, QByteArray("\xEF\xBB\xBF<p>\xE6\x97\xA5</p><img alt='x' src=\"ロゴ.gif\">"));
}

TEST_F(ReferenceScannerTest, AttributeGivenTwiceIsRewrittenInBothPlaces) {
    addImage(QStringLiteral("a.gif"));
    addImage(QStringLiteral("b.gif"));
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=x/a.gif src=y/b.gif width=2>");
    EXPECT_EQ(out, QByteArray("<img src=\"a.gif\" src=\"b.gif\" width=2>"));
    EXPECT_EQ(scanner().lists().copyList.size(), 2);
}

TEST_F(ReferenceScannerTest, BaseTagIsRemoved) {
    const QByteArray out = save(QStringLiteral("p.htm"), "<head><BASE HREF=\"http://h/d/\"></head><a href=sub/x.htm>");
    EXPECT_EQ(out, QByteArray("<head></head><a href=x.htm>"));
}

TEST_F(ReferenceScannerTest, NamesFromPageContentStayInTheDestination) {
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=\"c:..\\evil.gif\"><img src=\"x/..\">");
    EXPECT_EQ(out, QByteArray("<img src=\"evil.gif\"><img src=\"_.\">"));
    EXPECT_EQ(safeFileName(QStringLiteral("c:x.gif")), QStringLiteral("c_x.gif"));
    EXPECT_EQ(safeFileName(QStringLiteral("..")), QStringLiteral("_"));
}

TEST_F(ReferenceScannerTest, DoubtfulImagesAreAskedAndCanBeSkipped) {
    struct Asker : DoubtfulImageAsker {
        QString askDoubtfulImage(const QString& name, const QString&, bool) override {
            asked.append(name);
            return answer;
        }
        QStringList asked;
        QString answer;
    } asker;
    addImage(QStringLiteral("logo.gif"));
    addImage(QStringLiteral("logo(2).gif"));
    scanner().setAsker(&asker);
    scanner().modes().askDoubtful = true;
    QByteArray out = save(QStringLiteral("p.htm"), "<img src=x/logo.gif>");
    EXPECT_EQ(asker.asked, QStringList{QStringLiteral("logo.gif")});
    EXPECT_EQ(out, QByteArray("<img src=x/logo.gif>")); // "no": nothing recorded or rewritten
    EXPECT_TRUE(scanner().lists().copyList.isEmpty());

    asker.answer = QStringLiteral("logo(2).gif");
    out = save(QStringLiteral("q.htm"), "<img src=x/logo.gif>");
    EXPECT_EQ(out, QByteArray("<img src=\"logo(2).gif\">"));
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("logo(2).gif（要チェック）（コピー）")), 5);
}

TEST(FilesIdenticalTest, SizeThenContentWhateverTheTimes) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes, quint64 time) {
        QFile f(dir.path() + u'/' + QString::fromLatin1(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        const QString path = platform::windowsPath(f.fileName());
        EXPECT_TRUE(platform::setFileWriteTime(path, 133000000000000000ull + time * 10000000ull));
        return path;
    };
    QByteArray big(24576 * 2 + 10, 'x');
    QByteArray bigLate = big;
    bigLate[24576 + 5] = 'y';
    QByteArray bigLast = big;
    bigLast[big.size() - 1] = 'z';
    const QString a = write("a", big, 1);
    struct Case {
        const char* what;
        QString other;
        bool identical;
    };
    const Case cases[] = {
        {"same content, other time", write("b", big, 2), true},
        {"differs in the second block", write("c", bigLate, 3), false},
        {"same size and time, different bytes", write("d", bigLate, 1), false},
        {"same size and time, differs in the last byte", write("f", bigLast, 1), false},
        {"other size", write("e", "short", 1), false},
        {"missing", a + QStringLiteral("-missing"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filesIdentical(a, c.other), c.identical) << c.what;
    EXPECT_FALSE(filesIdentical(a + QStringLiteral("-missing"), a + QStringLiteral("-missing")));
}

TEST(NumberedNameTest, PutsTheNumberBeforeTheExtension) {
    EXPECT_EQ(numberedName(QStringLiteral("page.htm"), QStringLiteral("～"), 1), QStringLiteral("page～01.htm"));
    EXPECT_EQ(numberedName(QStringLiteral("C:\\a.b\\logo"), QStringLiteral("_"), 7),
              QStringLiteral("C:\\a.b\\logo_07"));
    EXPECT_EQ(numberedName(QStringLiteral("x.tar.gz"), QStringLiteral("_"), 100), QStringLiteral("x.tar_100.gz"));
}

// Real pages: bytes between the tags stay exactly as they were in the copy.
class CorpusPageTest : public ReferenceScannerTest {
protected:
    static QByteArray withoutTags(const QByteArray& bytes) {
        QByteArray out = bytes;
        out.replace(QByteArray("\n"), QByteArray()); // tags may span lines
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        return QString::fromLatin1(out).remove(tag).toLatin1();
    }
    void checkPage(const QString& folder, const QString& pageName, int expectImages) {
        const QString corpus = QStringLiteral(QUILB_CORPUS_DIR);
        if (!QFileInfo::exists(corpus + u'/' + folder + u'/' + pageName))
            GTEST_SKIP() << "the shared corpus is not at " << corpus.toStdString();
        folders.viewFolder = platform::windowsPath(corpus + u'/' + folder);
        for (const auto& e : platform::findFiles(folders.viewFolder + QStringLiteral("\\*.gif")))
            scan.imageList.append(u'\\' + e.name.toLower());
        const QString page = util::JoinPath(folders.viewFolder, pageName);
        const QByteArray original = readBack(page);
        ASSERT_TRUE(scanner().readPage(page, dest(QStringLiteral("copy.htm"))));
        scanner().rewritePage(dest(QStringLiteral("copy.htm")), destination);
        const QByteArray copy = readBack(dest(QStringLiteral("copy.htm")));
        EXPECT_EQ(withoutTags(copy), withoutTags(original));
        EXPECT_NE(copy, original);
        EXPECT_EQ(scanner().lists().copyList.size(), expectImages);
        scanner().copyImages(destination);
        for (const QString& image : scanner().lists().copyList.entries())
            EXPECT_TRUE(exists(dest(image))) << image.toStdString();
        // Every image reference of the copy names a file beside it or a missing image.
        static const QRegularExpression src(QStringLiteral("<img[^>]*src=\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
        auto it = src.globalMatch(QString::fromLatin1(copy));
        int references = 0;
        while (it.hasNext()) {
            EXPECT_FALSE(it.next().captured(1).contains(u'/'));
            ++references;
        }
        EXPECT_GT(references, 0);
    }
};

TEST_F(CorpusPageTest, LibwwwPageWithLocalImages) {
    checkPage(QStringLiteral("libwww-docs/Library/User/Architecture"), QStringLiteral("Architecture.html"), 2);
}

TEST_F(CorpusPageTest, ShiftJisHelpPage) {
    checkPage(QStringLiteral("sakura-help-sjis/help/sakura/res"), QStringLiteral("HLP000005.html"), 0);
}

} // namespace
