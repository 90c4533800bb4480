/*
 * Drives a ReferenceScanner over small pages written to a temporary view folder and checks what
 * comes out: the bytes of the saved copy, the files in the destination, the console lines with
 * their colours, and the batch lists. Many tests go through save(), which reads, rewrites and
 * copies in one go; the listing tests call readPage and then listImages, and write no copy. One
 * scanner serves a whole test and carries its batch state from page to page, so the scanner tests
 * that loop over a table call resetBatch for each row. filesIdentical is tested apart from the
 * fixture, on files of its own.
 */
#include "PageOpsFixture.h"

#include "pageops/DoubtfulImageAsker.h"
#include "pageops/FileTests.h"
#include "pageops/ReferenceScanner.h"
#include "SavedCopyChecker.h"
#include "platform/TextCodec.h"

#include <QDirIterator>
#include <QRegularExpression>

using namespace pageops;
using namespace pageops::test;

namespace {

// The scanner is built on the first call of scanner(), not in the constructor. Tests that change
// folders or scan.cacheIndex do so before that first call, so the scanner is constructed from the
// finished setup. Keep that order in new tests.
class ReferenceScannerTest : public PageOpsFixture {
protected:
    ReferenceScanner& scanner() {
        if (!m_scanner) {
            m_scanner = std::make_unique<ReferenceScanner>(folders, scan);
            m_scanner->setUi(&console);
            // Runs once, when the scanner is made. Later calls return the same object with its
            // lists intact, which is what lets two save() calls in one test act as two pages of
            // one batch.
            m_scanner->resetBatch();
        }
        return *m_scanner;
    }
    // Saves one page as a save does: read under the target's name, rewrite, copy the images.
    QByteArray save(const QString& pageName, const QByteArray& bytes, const QString& address = QString()) {
        const QString page = writeFile(QStringLiteral("view/") + pageName, bytes);
        const QString target = dest(pageName);
        // Set on each save, also when no address was given, so the address of an earlier page does
        // not carry over to this one.
        scanner().setPageAddress(address);
        // EXPECT, not ASSERT: the ASSERT macros of GoogleTest return without a value and do not
        // compile in a function that returns a QByteArray.
        EXPECT_TRUE(scanner().readPage(page, target));
        scanner().rewritePage(target, destination);
        scanner().copyImages(destination);
        return readBack(target);
    }

    // Declared before m_scanner because members are destroyed in reverse order: the scanner, which
    // was handed a pointer to this console, goes first.
    RecordingConsole console;
    std::unique_ptr<ReferenceScanner> m_scanner;
};

// The start of a console line about an image. Tests append the file name and the note, so the
// expected text must match to the character, full-width brackets and tabs included.
const QString Img = QStringLiteral(" ・画像: ");

// Two tags naming one file must give one console line, one copyList entry and one file. The value
// already equals the name of the copy, so the page comes back byte for byte.
TEST_F(ReferenceScannerTest, SharedImageIsReportedOnceAndCopiedOnce) {
    addImage(QStringLiteral("logo.gif"));
    const QByteArray first = save(QStringLiteral("one.htm"), "<img src=\"logo.gif\"><img src=\"logo.gif\">");
    EXPECT_EQ(first, QByteArray("<img src=\"logo.gif\"><img src=\"logo.gif\">"));
    EXPECT_EQ(console.texts().count(Img + QStringLiteral("logo.gif（コピー）")), 1);
    EXPECT_EQ(scanner().lists().copyList.entries(), QStringList{QStringLiteral("logo.gif")});
    EXPECT_TRUE(exists(dest(QStringLiteral("logo.gif"))));

    // A second page of the batch: shared and already reported, so neither copied nor listed again.
    console.lines.clear();
    // The page spells the name Logo.gif, the file is logo.gif. The copy takes the spelling of the
    // file, and a value that is replaced gains double quotes when it had none; the tag and
    // attribute keep their capitals.
    const QByteArray second = save(QStringLiteral("two.htm"), "<IMG SRC=Logo.gif>");
    EXPECT_EQ(second, QByteArray("<IMG SRC=\"logo.gif\">"));
    EXPECT_TRUE(scanner().lists().copyList.isEmpty());
    // Just the heading line of the page is left: a shared image that was already reported adds no
    // line.
    EXPECT_EQ(console.texts(), QStringList{QStringLiteral("HTMﾌｧｲﾙ [") + dest(QStringLiteral("two.htm")) + u']'});
}

// An image copied for one page is still known to the batch on the next. With the record of
// reported images emptied, the second page reports it again, but as shared (colour 1) and without
// queueing another copy.
TEST_F(ReferenceScannerTest, SecondPageSharingAnImageReportsItShared) {
    addImage(QStringLiteral("cache1/logo.gif"));
    folders.cacheView = true;
    // The index maps an address without its scheme to a file below the view folder. The page at
    // host/one.htm says logo.gif, which resolves to host/logo.gif and so to cache1\logo.gif.
    scan.cacheIndex.append(QStringLiteral("host/logo.gif"), QStringLiteral("cache1\\logo.gif"));
    save(QStringLiteral("one.htm"), "<img src=\"logo.gif\">", QStringLiteral("host/one.htm"));
    EXPECT_TRUE(console.texts().contains(Img + QStringLiteral("cache1\\logo.gif（コピー）")));
    scanner().lists().reportedList.reset(); // a second batch member reported by another console
    console.lines.clear();
    save(QStringLiteral("two.htm"), "<img src=\"logo.gif\">", QStringLiteral("host/two.htm"));
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("cache1\\logo.gif（共用）")), 1);
    EXPECT_TRUE(scanner().lists().copyList.isEmpty());
}

// When the destination already holds the same bytes under the same name, nothing is queued and the
// reference stays as it was. The unquoted value shows this: a replaced value would have gained
// quotes.
TEST_F(ReferenceScannerTest, IdenticalCopyInTheDestinationIsNotCopiedAgain) {
    addImage(QStringLiteral("logo.gif"), "same-bytes");
    writeFile(QStringLiteral("dest/logo.gif"), "same-bytes");
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=logo.gif>");
    EXPECT_EQ(out, QByteArray("<img src=logo.gif>"));
    EXPECT_TRUE(scanner().lists().copyList.isEmpty());
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("logo.gif（保存先に同一画像あり）")), 1);
}

// The search for an identical file goes on past numbered files with other content: logo.gif and
// logo～01.gif differ, logo～02.gif matches, so the page points to number 02 and no further file is
// needed.
TEST_F(ReferenceScannerTest, NumberedIdenticalCopyIsFoundAfterDifferentOnes) {
    addImage(QStringLiteral("logo.gif"), "the-image");
    writeFile(QStringLiteral("dest/logo.gif"), "different");
    writeFile(QStringLiteral("dest/logo～01.gif"), "other-one");
    writeFile(QStringLiteral("dest/logo～02.gif"), "the-image");
    const QByteArray out = save(QStringLiteral("p.htm"), "<p><img src=\"logo.gif\" alt=a></p>");
    EXPECT_EQ(platform::decode(out, platform::Encoding::Utf8),
              QStringLiteral("<p><img src=\"logo～02.gif\" alt=a></p>"));
    EXPECT_TRUE(console.texts().contains(Img + QStringLiteral("logo～02.gif（保存先に同一画像あり）")));
    // The file of the same name that was there before belongs to other pages and must keep its
    // content.
    EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("different"));
}

// No file in the destination matches, so the image takes the first free number, 01, and the
// reference follows it. Colour 3 marks a renamed image.
TEST_F(ReferenceScannerTest, DifferentFileOfTheSameNameGetsAFreeNumber) {
    addImage(QStringLiteral("logo.gif"), "the-image");
    writeFile(QStringLiteral("dest/logo.gif"), "different");
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=logo.gif>");
    EXPECT_EQ(platform::decode(out, platform::Encoding::Utf8), QStringLiteral("<img src=\"logo～01.gif\">"));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo～01.gif"))), QByteArray("the-image"));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("different"));
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("logo～01.gif（名前重複のため 名前を変更）")), 3);
}

// Both images are called logo.gif, but the index leads host/a and host/b to different cache files.
// The first reference keeps the plain name and the second gets logo_01.gif. Names told apart by
// address are joined with an underscore here, not with the ～ used for a clash with a file in the
// destination.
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
    // The third reference repeats the first address and must get the first name back, not a third
    // number. Each name written into the page needs a file behind it, even when two names stand
    // for the same source.
    EXPECT_EQ(out, QByteArray("<img src=\"logo.gif\"><img src=\"logo_01.gif\"><img src=\"logo.gif\">"));
    EXPECT_TRUE(exists(dest(QStringLiteral("logo.gif"))));
    EXPECT_TRUE(exists(dest(QStringLiteral("logo_01.gif"))));
}

// With useJpgOnly the extension .JPEG becomes .jpg both in the page and in the name of the copy.
// In display mode the extension is kept and merely put in lower case, so the second page gets
// photo.jpeg.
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

// A link is cut to its bare file name when its target will lie beside the copy: page2.htm is in
// batchPages and q.html is already in the destination. other/page3.htm is neither, so it keeps its
// folder, and the http link is left alone. The <abbr> tag guards against taking any tag that
// begins with "a" for a link, and the title="logo.gif" case against taking a name from the wrong
// attribute.
TEST_F(ReferenceScannerTest, LinksLoseTheirFolderOnlyWhenThePageIsBesideTheCopy) {
    addImage(QStringLiteral("big.gif"));
    writeFile(QStringLiteral("dest/q.html"), "saved before");
    scanner().lists().batchPages.insert(QStringLiteral("page2.htm"));
    const QByteArray out =
        save(QStringLiteral("p.htm"),
             "<a href=\"sub/page2.htm\">x</a><a href=\"http://h/a/b.htm\">y</a>"
             "<a href=\"pics/big.gif\">z</a><a href = dir/q.html>w</a><abbr title=t>"
             "<a href='sub/page2.htm#part'>v</a><a href=\"other/page3.htm\">u</a>"
             "<a class=\"icon\" href=\"sub/page2.htm\">t</a><a title=\"logo.gif\" href=\"sub/page2.htm\">s</a>");
    EXPECT_EQ(out,
              QByteArray("<a href=\"page2.htm\">x</a><a href=\"http://h/a/b.htm\">y</a>"
                         "<a href=\"big.gif\">z</a><a href = q.html>w</a><abbr title=t>"
                         "<a href='page2.htm#part'>v</a><a href=\"other/page3.htm\">u</a>"
                         "<a class=\"icon\" href=\"page2.htm\">t</a><a title=\"logo.gif\" href=\"page2.htm\">s</a>"));
    const auto& links = scanner().lists().linkList;
    // An entry is character 13, the target, character 2 and the page that links to it. page2.htm
    // is linked four times, once with #part, yet appears once; the fragment stays in the page but
    // is not part of the entry.
    EXPECT_EQ(links.text(), QString(QChar(13) + QStringLiteral("page2.htm") + QChar(2) + QStringLiteral("p.htm") +
                                    QChar(13) + QStringLiteral("q.html") + QChar(2) + QStringLiteral("p.htm")));
    EXPECT_TRUE(scanner().pageChanged());
}

// The background value names i/back.gif, while the file lies directly in the view folder; it is
// found there by its bare name. The second body tag has a colour and no image, so it must add no
// line.
TEST_F(ReferenceScannerTest, BodyBackgroundIsAnImageOnlyWithAnImageName) {
    addImage(QStringLiteral("back.gif"));
    writeFile(QStringLiteral("view/p.htm"), "<body background=\"i/back.gif\"><body bgcolor=red>");
    scanner().readPage(folders.viewFolder + QStringLiteral("\\p.htm"), QStringLiteral("p.htm"));
    scanner().listImages();
    EXPECT_EQ(console.texts(), QStringList({QStringLiteral("HTMﾌｧｲﾙ [p.htm]"), Img + QStringLiteral("back.gif")}));
    EXPECT_EQ(scanner().lists().copyList.entries(), QStringList{QStringLiteral("back.gif")});
}

// Covers an icon link, src, srcset and a CSS url() in one page. b.webp is used in two places and
// listed once. The icon is listed last although its tag comes first, so the expected order is not
// page order. The data: picture is reported as left in place and has no file to copy, hence three
// entries for four lines.
TEST_F(ReferenceScannerTest, ListingReportsPicturesOfEveryPlace) {
    writeFile(QStringLiteral("view/img/a.png"), "PNG-a");
    writeFile(QStringLiteral("view/img/b.webp"), "WEBP-b");
    writeFile(QStringLiteral("view/img/c.svg"), "<svg/>");
    writeFile(QStringLiteral("view/p.htm"),
              "<link rel=icon href=img/c.svg><img src=\"img/a.png\" srcset=\"img/b.webp 2x\">"
              "<div style=\"background:url(img/b.webp)\"><img src=\"data:image/gif;base64,R0\">");
    scanner().readPage(folders.viewFolder + QStringLiteral("\\p.htm"), QStringLiteral("p.htm"));
    scanner().listImages();
    EXPECT_EQ(console.texts(), QStringList({QStringLiteral("HTMﾌｧｲﾙ [p.htm]"), Img + QStringLiteral("img\\a.png"),
                                            Img + QStringLiteral("img\\b.webp"),
                                            Img + QStringLiteral("data:image/gif;base64,R0\t(元の参照のまま)"),
                                            Img + QStringLiteral("img\\c.svg")}));
    EXPECT_EQ(scanner().lists().copyList.size(), 3);
}

// A missing image gets its own note and colour 8, and here.gif is listed once for its two tags. In
// the delete listing the missing image is left out, since there is no file to delete.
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
    // Quiet for the reading alone: this keeps the heading line out of the expected output, which
    // holds nothing but the image line.
    scanner().modes().quietReading = true;
    scanner().readPage(folders.viewFolder + QStringLiteral("\\p.htm"), QStringLiteral("p.htm"));
    scanner().modes().quietReading = false;
    scanner().listImages();
    EXPECT_EQ(console.texts(), QStringList{Img + QStringLiteral("here.gif（削除）")});
}

// A page without a tag still gets its heading line. A failed read must leave nothing of the page
// read before it: the length is 0, readFailed() is true and the console ends with the note for a
// missing file.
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

// The expected copy is the input with one value replaced. Decoding and re-encoding the whole page
// could not give that, because the invalid bytes would be lost on the way, so the rewrite has to
// leave everything around the value as raw bytes.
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

// The page has no charset declaration, so the byte order mark is what tells its encoding, and it
// must survive in the copy. ../ leads out of the view folder, and the image is then found by its
// bare name inside it.
TEST_F(ReferenceScannerTest, Utf8PageWithBomIsWrittenInUtf8) {
    addImage(QStringLiteral("ロゴ.gif"));
    const QByteArray page = "\xEF\xBB\xBF<p>\xE6\x97\xA5</p><img alt='x' src=\"../ロゴ.gif\">";
    const QByteArray out = save(QStringLiteral("p.htm"), page);
    EXPECT_EQ(out, QByteArray("\xEF\xBB\xBF<p>\xE6\x97\xA5</p><img alt='x' src=\"ロゴ.gif\">"));
}

// A browser uses the first of two equal attributes, but both are rewritten and both images copied,
// so neither value is left pointing to the old folder.
TEST_F(ReferenceScannerTest, AttributeGivenTwiceIsRewrittenInBothPlaces) {
    addImage(QStringLiteral("a.gif"));
    addImage(QStringLiteral("b.gif"));
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=x/a.gif src=y/b.gif width=2>");
    EXPECT_EQ(out, QByteArray("<img src=\"a.gif\" src=\"b.gif\" width=2>"));
    EXPECT_EQ(scanner().lists().copyList.size(), 2);
}

TEST_F(ReferenceScannerTest, BaseTagIsRemovedAndWhatStaysIsMadeAbsolute) {
    addImage(QStringLiteral("here.gif"));
    const QByteArray out = save(QStringLiteral("p.htm"), "<head><BASE HREF=\"http://h/d/\"></head><a href=sub/x.htm>"
                                                         "<img src='i/gone.gif?a=1&amp;b=2'><img src=\"here.gif\">"
                                                         "<img src=\"data:image/gif;base64,R0lG\">"
                                                         "<img src=x.png srcset=\"i/x.png 2x, https://o/y.png 3x\">");
    EXPECT_EQ(out,
              QByteArray("<head></head><a href=\"http://h/d/sub/x.htm\"><img src='http://h/d/i/gone.gif?a=1&amp;b=2'>"
                         "<img src=\"here.gif\"><img src=\"data:image/gif;base64,R0lG\">"
                         "<img src=\"http://h/d/x.png\" srcset=\"http://h/d/i/x.png 2x, https://o/y.png 3x\">"));
}

// A drive letter or .. in a reference must not steer where a file is written. The first value is
// cut down to evil.gif; the second has no usable file name and is left alone. safeFileName
// replaces the colon and turns a bare .. into an underscore.
TEST_F(ReferenceScannerTest, NamesFromPageContentStayInTheDestination) {
    addImage(QStringLiteral("evil.gif"));
    const QByteArray out = save(QStringLiteral("p.htm"), "<img src=\"c:..\\evil.gif\"><img src=\"x/..\">");
    EXPECT_EQ(out, QByteArray("<img src=\"evil.gif\"><img src=\"x/..\">"));
    EXPECT_EQ(safeFileName(QStringLiteral("c:x.gif")), QStringLiteral("c_x.gif"));
    EXPECT_EQ(safeFileName(QStringLiteral("..")), QStringLiteral("_"));
}

TEST_F(ReferenceScannerTest, DoubtfulImagesAreAskedAndCanBeSkipped) {
    // Stands in for the user: it notes each name it is asked about and returns whatever the test
    // has put in answer. It lives on the stack of the test body while the scanner is a fixture
    // member, so the scanner must not ask anything after the body ends.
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
    // The answer takes the place of the file found first, both in the page and in the copy. The
    // line carries two notes, one asking for a check and one for the copy, and colour 5.
    EXPECT_EQ(console.colourOf(Img + QStringLiteral("logo(2).gif（要チェック）（コピー）")), 5);
}

TEST(FilesIdenticalTest, SizeThenContentWhateverTheTimes) {
    QTemporaryDir dir;
    // Files given the same number get exactly the same write time, so a comparison that trusted
    // size and time would wrongly pass the cases "d" and "f".
    const auto write = [&](const char* name, const QByteArray& bytes, quint64 time) {
        QFile f(dir.path() + u'/' + QString::fromLatin1(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        const QString path = platform::windowsPath(f.fileName());
        EXPECT_TRUE(platform::setFileWriteTime(path, 133000000000000000ull + time * 10000000ull));
        return path;
    };
    // 49162 bytes: two full blocks of 24576 and a rest of 10. bigLate differs at offset 24581,
    // inside the second block, and bigLast at offset 49161, the last byte of the short rest, so
    // stopping early or skipping the rest would be noticed.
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
    // A path compared with itself is still not identical when there is no file, so a caller cannot
    // take a missing file for a copy that exists.
    EXPECT_FALSE(filesIdentical(a + QStringLiteral("-missing"), a + QStringLiteral("-missing")));
}

// Value shapes as real pages write them. The images: a.gif in the view folder and images/b.png,
// images/b c.png below it. Only a value whose image is copied changes, and only that value.
TEST_F(ReferenceScannerTest, OnlyValuesOfCopiedImagesChange) {
    // Quoted values keep their kind of quote, unquoted ones gain double quotes. To find the file,
    // surrounding white space, the query and the fragment are dropped, %20 is decoded and a
    // backslash counts as a slash: images/b.png?v=2#x leads to images\b.png. In the unquoted
    // images/b.png/> the slash is left to the end of the tag. Missing images, remote addresses,
    // data:, javascript: and mailto: values stay as they are.
    const struct {
        const char* page;
        const char* copy; // nullptr: the same as the page
        // The text after the image prefix, or nullptr when the value names no image at all; then
        // the heading line must be the only one.
        const char* consoleLine;
    } cases[] = {
        {"<img src='images/b.png'>", "<img src='b.png'>", "images\\b.png（コピー）"},
        {"<img src=\"images/b.png\"/>", "<img src=\"b.png\"/>", "images\\b.png（コピー）"},
        {"<img src=images/b.png/>", "<img src=\"b.png\"/>", "images\\b.png（コピー）"},
        {"<img alt=\"two words\" src=\"images/b.png?v=2#x\" width=3>", "<img alt=\"two words\" src=\"b.png\" width=3>",
         "images\\b.png（コピー）"},
        {"<img src=\"images/b.png?v=2&amp;w=3\">", "<img src=\"b.png\">", "images\\b.png（コピー）"},
        {"<img src=\"images\\b.png\">", "<img src=\"b.png\">", "images\\b.png（コピー）"},
        {"<img src=\"\n  images/b.png\n\">", "<img src=\"b.png\">", "images\\b.png（コピー）"},
        {"<img src=\"images/b%20c.png\">", "<img src=\"b c.png\">", "images\\b c.png（コピー）"},
        {"<IMG SRC=Images/B.PNG>", "<IMG SRC=\"b.png\">", "images\\b.png（コピー）"},
        {"<img src = 'a.gif'>", nullptr, "a.gif（コピー）"},
        {"<img src=\"\">", nullptr, nullptr},
        {"<img src=''>x", nullptr, nullptr},
        {"<img src=\"missing/c.gif\">", nullptr, "c.gif\t(ﾌｧｲﾙ無し)"},
        {"<img src=\"http://h/p/a.png\">", nullptr, "a.png\t(ﾌｧｲﾙ無し)"},
        {"<img src=\"https://h/p/b.png\">", nullptr, "b.png\t(ﾌｧｲﾙ無し)"},
        {"<img src=\"//h/p/b.png\">", nullptr, "b.png\t(ﾌｧｲﾙ無し)"},
        {"<img src=\"data:image/jpeg;base64,/9j/4AAQ/2Q==\">", nullptr,
         "data:image/jpeg;base64,/9j/4AAQ/2Q==\t(元の参照のまま)"},
        {"<a href=\"javascript:show('x.gif')\">", nullptr, "javascript:show('x.gif')\t(元の参照のまま)"},
        {"<a href=\"mailto:me@h.jpg\">", nullptr, "mailto:me@h.jpg\t(元の参照のまま)"},
        {"<a href=\"#pic.gif\">", nullptr, nullptr},
    };
    addImage(QStringLiteral("a.gif"));
    writeFile(QStringLiteral("view/images/b.png"), "PNG-b");
    writeFile(QStringLiteral("view/images/b c.png"), "PNG-b-c");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        scanner().resetBatch();
        console.lines.clear();
        // Copies of the case before must go. An identical b.png still lying in the destination
        // would be reported as already there instead of copied.
        for (const char* copied : {"a.gif", "b.png", "b c.png"})
            platform::deleteFile(dest(QString::fromLatin1(copied)));
        const QString name = QStringLiteral("p%1.htm").arg(++n);
        const QByteArray page = QByteArray("<p>") + c.page + "</p>";
        const QByteArray out = save(name, page);
        EXPECT_EQ(out, c.copy ? QByteArray("<p>") + c.copy + "</p>" : page);
        if (c.consoleLine)
            EXPECT_TRUE(console.texts().contains(Img + QString::fromUtf8(c.consoleLine)))
                << console.texts().join(u'|').toStdString();
        else
            EXPECT_EQ(console.lines.size(), 1) << console.texts().join(u'|').toStdString();
        // A second opinion that works from the two pages and their folders instead of the
        // scanner's own lists. Its copied figure follows changed values, not files: the a.gif case
        // expects 0 although its image is copied, because its name stays the same.
        const CopyFigures f =
            checkSavedCopy(page, m_dir.path() + QStringLiteral("/view"), out, m_dir.path() + QStringLiteral("/dest"));
        EXPECT_EQ(f.dangling, 0) << f.faults.join(u'\n').toStdString();
        EXPECT_EQ(f.copied, c.copy ? 1 : 0);
    }
}

// Images beside a page of a folder of saved pages, wherever they are below the view folder.
TEST_F(ReferenceScannerTest, ImagesBesideThePageAreFoundFromItsOwnFolder) {
    // A reference counts from the folder of its page: ../img/x.webp in sub/p.htm is img/x.webp,
    // and a leading slash means the view folder itself. ../../outside.png climbs above the view
    // folder and must not be used although that file exists; notes.txt exists too but is no
    // picture.
    const struct {
        const char* page;      // below the view folder
        const char* reference; // the value on the page
        const char* image;     // the file below the view folder, or nullptr when none may be used
    } cases[] = {
        {"p.htm", "page_files/x.png", "page_files/x.png"},   {"sub/p.htm", "../img/x.webp", "img/x.webp"},
        {"sub/p.htm", "./images/x.svg", "sub/images/x.svg"}, {"sub/p.htm", "x.bmp", "sub/x.bmp"},
        {"sub/deep/p.htm", "/img/x.ico", "img/x.ico"},       {"sub/p.htm", "../../outside.png", nullptr},
        {"sub/p.htm", "images/notes.txt", nullptr},
    };
    writeFile(QStringLiteral("outside.png"), "above the view folder");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        scanner().resetBatch();
        // Different for each case, so reading it back proves that the file of this case was
        // copied.
        const QByteArray content = "image-" + QByteArray::number(++n);
        const QString image = QString::fromUtf8(c.image ? c.image : "sub/images/notes.txt");
        writeFile(QStringLiteral("view/") + image, content);
        // The steps of save() are written out here because the page lies in a subfolder while its
        // copy goes straight into the destination under another name.
        const QString page = writeFile(QStringLiteral("view/") + QString::fromUtf8(c.page),
                                       QByteArray("<img src=\"") + c.reference + "\">");
        const QString target = dest(QStringLiteral("copy%1.htm").arg(n));
        ASSERT_TRUE(scanner().readPage(page, target));
        scanner().rewritePage(target, destination);
        scanner().copyImages(destination);
        const QString name = QFileInfo(image).fileName();
        if (c.image) {
            EXPECT_EQ(readBack(target), "<img src=\"" + name.toUtf8() + "\">");
            EXPECT_EQ(readBack(dest(name)), content);
        } else {
            EXPECT_EQ(readBack(target), QByteArray("<img src=\"") + c.reference + "\">");
            EXPECT_FALSE(exists(dest(name)));
        }
    }
}

// Two different files of one name must not overwrite each other. The first keeps x.png, the second
// becomes x～01.png, and the third reference, again to a/x.png, returns to the first name.
TEST_F(ReferenceScannerTest, TwoImagesOfOneNameFromTwoFoldersAreCopiedApart) {
    writeFile(QStringLiteral("view/a/x.png"), "from-a");
    writeFile(QStringLiteral("view/b/x.png"), "from-b");
    const QByteArray out =
        save(QStringLiteral("p.htm"), "<img src=\"a/x.png\"><img src=\"b/x.png\"><img src=\"a/x.png\">");
    EXPECT_EQ(platform::decode(out, platform::Encoding::Utf8),
              QStringLiteral("<img src=\"x.png\"><img src=\"x～01.png\"><img src=\"x.png\">"));
    EXPECT_EQ(readBack(dest(QStringLiteral("x.png"))), QByteArray("from-a"));
    EXPECT_EQ(readBack(dest(QStringLiteral("x～01.png"))), QByteArray("from-b"));
}

// A cache view knows an address however the page spells it.
TEST_F(ReferenceScannerTest, AbsoluteAddressesInEverySpellingFindTheCachedFile) {
    folders.cacheView = true;
    addImage(QStringLiteral("cache2/pic.png"), "cached");
    scan.cacheIndex.append(QStringLiteral("img.host/p/pic.png"), QStringLiteral("cache2\\pic.png"));
    for (const char* value : {"http://img.host/p/pic.png", "https://img.host/p/pic.png", "//img.host/p/pic.png",
                              "HTTPS://img.host/p/pic.png"}) {
        SCOPED_TRACE(value);
        scanner().resetBatch();
        // Removed so that the file read back below comes from this spelling and not from the one
        // before.
        platform::deleteFile(dest(QStringLiteral("pic.png")));
        const QByteArray out = save(QStringLiteral("p.htm"), QByteArray("<img src=\"") + value + "\">",
                                    QStringLiteral("www.host/dir/p.htm"));
        EXPECT_EQ(out, QByteArray("<img src=\"pic.png\">"));
        EXPECT_EQ(readBack(dest(QStringLiteral("pic.png"))), QByteArray("cached"));
    }
}

// The numbered name is written into the page, so it must be a name the page's encoding holds.
TEST_F(ReferenceScannerTest, NumberedNamesUseUnderscoreWhereThePageCannotHoldTheTilde) {
    const struct {
        const char* head;
        // The name in the bytes of the page's own encoding. The literals are split after the
        // escape because a hex escape takes in every hex digit that follows: "\x60" and "01" in
        // one literal would be read as a single escape.
        const char* numbered;
    } cases[] = {
        {"<meta charset=iso-8859-1>", "logo_01.gif"},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">", "logo_01.gif"},
        {"<meta charset=Shift_JIS>", "logo\x81\x60"
                                     "01.gif"},
        {"<meta charset=utf-8>", "logo\xEF\xBD\x9E"
                                 "01.gif"},
    };
    addImage(QStringLiteral("logo.gif"), "the-image");
    writeFile(QStringLiteral("dest/logo.gif"), "different");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        scanner().resetBatch();
        // Both spellings are removed so that number 01 is free again; otherwise the copy of an
        // earlier case could be found as an identical file.
        QDir(m_dir.path() + QStringLiteral("/dest")).remove(QString::fromUtf8("logo～01.gif"));
        QDir(m_dir.path() + QStringLiteral("/dest")).remove(QStringLiteral("logo_01.gif"));
        const QByteArray page = QByteArray(c.head) + "<img src=\"logo.gif\">";
        const QByteArray out = save(QStringLiteral("p%1.htm").arg(++n), page);
        EXPECT_EQ(out, QByteArray(c.head) + "<img src=\"" + c.numbered + "\">");
        // Split at the double quotes, the page ends with the name and then ">", so field -2 is the
        // name. Counting from the end matters because one of the heads has quotes of its own.
        EXPECT_EQ(readBack(dest(platform::decodeForeign(out).text.section(u'"', -2, -2))), QByteArray("the-image"));
    }
}

// Each picture extension is tried in a link and in a body background, two places that can also
// hold something other than an image, so it is the extension that decides. Both values on the page
// must end up at the same copy.
TEST_F(ReferenceScannerTest, EveryPictureTypeMakesATagAnImageTag) {
    for (const char* name : {"big.png", "big.webp", "big.svg", "big.bmp", "big.ico", "big.jpeg"}) {
        SCOPED_TRACE(name);
        scanner().resetBatch();
        addImage(QString::fromLatin1(name));
        const QByteArray out = save(QStringLiteral("p.htm"), QByteArray("<a href=\"pics/") + name +
                                                                 "\">a</a><body background=\"pics/" + name + "\">");
        EXPECT_EQ(out, QByteArray("<a href=\"") + name + "\">a</a><body background=\"" + name + "\">");
        EXPECT_TRUE(exists(dest(QString::fromLatin1(name))));
    }
}

// More places that hold pictures: srcset, <picture><source>, CSS url(), icons and stylesheets.
// The files: img/a.png, img/b.png and css/site.css, whose background is ../img/b.png.
TEST_F(ReferenceScannerTest, PicturesOfSrcsetStylesIconsAndStylesheetsAreCopied) {
    // Srcset candidates without a copy are dropped as soon as the page has a copied image to show.
    // When none is left the whole attribute goes, so that the browser falls back to the copied
    // src: gone.png 1x with a remote 2x leaves just src="a.png". If nothing could be copied the
    // page stays as it was. data-srcset, plain text that looks like url() and rel=alternate links
    // are not picture places.
    const struct {
        const char* page;
        const char* copy; // nullptr: the same as the page
        // The files expected in the destination, in the order in which the loop below looks for
        // them: a.png, b.png, site.css.
        QStringList copies;
    } cases[] = {
        {"<img src=\"img/a.png\" srcset=\"img/a.png 1x, img/b.png 2x\">",
         "<img src=\"a.png\" srcset=\"a.png 1x, b.png 2x\">",
         {"a.png", "b.png"}},
        {"<img src=\"img/a.png\" srcset=\"img/a.png 1x, http://h/big.png 2x\" alt=x>",
         "<img src=\"a.png\" srcset=\"a.png 1x\" alt=x>",
         {"a.png"}},
        {"<img src=\"img/a.png\" srcset=\"img/gone.png 1x, http://h/big.png 2x\" alt=x>",
         "<img src=\"a.png\" alt=x>",
         {"a.png"}},
        {"<img src=\"http://h/x.png\" srcset=\"http://h/x.png 1x, img/b.png 2x\">",
         "<img src=\"http://h/x.png\" srcset=\"b.png 2x\">",
         {"b.png"}},
        {"<img src=\"http://h/x.png\" srcset=\"img/gone.png 1x, http://h/y.png 2x\">", nullptr, {}},
        {"<picture><source srcset=\"img/gone.avif\"><img src=\"img/gone.png\"></picture>", nullptr, {}},
        {"<img data-srcset=\"img/b.png 2x\" src=\"img/a.png\">",
         "<img data-srcset=\"img/b.png 2x\" src=\"a.png\">",
         {"a.png"}},
        {"<picture><source srcset=\"img/b.png\" type=\"image/png\"><img src=\"img/a.png\"></picture>",
         "<picture><source srcset=\"b.png\" type=\"image/png\"><img src=\"a.png\"></picture>",
         {"a.png", "b.png"}},
        {"<picture><source srcset=\"img/gone.webp\"><img src=\"img/a.png\"></picture>",
         "<picture><source><img src=\"a.png\"></picture>",
         {"a.png"}},
        {"<picture><source srcset=\"https://h/a.webp\"><img src=\"https://h/a.png\"></picture>", nullptr, {}},
        {"<div style=\"background:url('img/a.png')\">", "<div style=\"background:url('a.png')\">", {"a.png"}},
        {"<style>.x{background:url( img/b.png )}</style>", "<style>.x{background:url( b.png )}</style>", {"b.png"}},
        {"<div style=\"background:url(http://h/c.png)\">", nullptr, {}},
        {"<p>url(img/a.png) in the text</p>", nullptr, {}},
        {"<link rel=\"shortcut icon\" href=\"img/a.png\">", "<link rel=\"shortcut icon\" href=\"a.png\">", {"a.png"}},
        {"<link rel=\"alternate\" href=\"img/a.png\">", nullptr, {}},
        {"<link rel=\"stylesheet\" href=\"css/site.css\">",
         "<link rel=\"stylesheet\" href=\"site.css\">",
         {"b.png", "site.css"}},
    };
    writeFile(QStringLiteral("view/img/a.png"), "PNG-a");
    writeFile(QStringLiteral("view/img/b.png"), "PNG-b");
    // Addresses in a stylesheet count from its own folder, so ../img/b.png in css/site.css is
    // img/b.png. The copied sheet lies beside its images and must say b.png; the font is already a
    // bare name, so its text stays the same.
    writeFile(QStringLiteral("view/css/site.css"),
              "body{background:url(\"../img/b.png\")}@font-face{src:url(f.woff2) format('woff2')}");
    writeFile(QStringLiteral("view/css/f.woff2"), "FONT");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        scanner().resetBatch();
        for (const char* copied : {"a.png", "b.png", "site.css"})
            platform::deleteFile(dest(QString::fromLatin1(copied)));
        const QByteArray out = save(QStringLiteral("p%1.htm").arg(++n), c.page);
        EXPECT_EQ(out, QByteArray(c.copy ? c.copy : c.page));
        QStringList present;
        for (const char* copied : {"a.png", "b.png", "site.css"}) {
            if (exists(dest(QString::fromLatin1(copied))))
                present.append(QString::fromLatin1(copied));
        }
        EXPECT_EQ(present, c.copies);
    }
    // The last case: the copied sheet names the copies of its image and its font.
    EXPECT_EQ(readBack(dest(QStringLiteral("site.css"))),
              QByteArray("body{background:url(\"b.png\")}@font-face{src:url(f.woff2) format('woff2')}"));
    // The font is not among the names checked in the loop, so its copy is checked here. The sheet
    // would otherwise name a file that is not there.
    EXPECT_EQ(readBack(dest(QStringLiteral("f.woff2"))), QByteArray("FONT"));
    EXPECT_EQ(readBack(dest(QStringLiteral("b.png"))), QByteArray("PNG-b"));
}

} // namespace
