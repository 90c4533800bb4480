/*
 * Checks how a reference in an image tag becomes a file of the view folder. Each test fills the
 * image list, and where needed the cache index, then asks an ImageResolver. extractReference turns
 * a tag into a name and addresses, using the page address or page file set before; resolveImage
 * looks the name up and reports the file with a candidate count. A count of 1 is certain, while a
 * larger or a negative one is doubtful, and doubtfulCandidates then lists the files in question.
 */
#include "PageOpsFixture.h"

#include "pageops/ImageResolver.h"

using namespace pageops;
using namespace pageops::test;

namespace {

// The index matters even when its entry has nothing to do with the image: with entries in it,
// relative references are worked out against the page's address; without, they stay as written.
class ImageResolverTest : public PageOpsFixture {
protected:
    // Any record makes the cache index list one "with entries".
    void useCacheIndex() { scan.cacheIndex.append(QStringLiteral("other/x.htm"), QStringLiteral("cache1\\x.htm")); }
};

struct ExtractCase {
    const char* tag;
    bool cacheIndex;
    const char* imageName;
    // For a plain name such as plain.gif the full address is still worked out when the index has
    // entries, but sourceAddress stays empty, because the tag itself gave no path.
    const char* fullAddress;
    const char* sourceAddress;
    // True when the name differs from the reference as written, through a dropped path or a
    // replaced character.
    bool changed;
};

TEST_F(ImageResolverTest, ExtractsNamesAndAddresses) {
    // The page is host/dir/sub/page.htm, so "../img/a.gif" drops "sub" and gives
    // host/dir/img/a.gif, while "/img/a.gif" starts at the host. In "count?id=1.2.gif" the
    // question mark becomes a hyphen and the dot before the last one an underscore. The lowsrc
    // case shows that "src" is also found at the end of a longer attribute name.
    const ExtractCase cases[] = {
        {"<img src=\"../img/a.gif\" alt=x", true, "a.gif", "host/dir/img/a.gif", "host/dir/img/a.gif", true},
        {"<img src=/img/a.gif", true, "a.gif", "host/img/a.gif", "host/img/a.gif", true},
        {"<img src=\"../img/a.gif\"", false, "a.gif", "../img/a.gif", "../img/a.gif", true},
        {"<img src=\"HTTP://www.x.jp/p/b.gif\"", false, "b.gif", "www.x.jp/p/b.gif", "www.x.jp/p/b.gif", true},
        {"<img src=cgi/count?id=1.2.gif", false, "count-id=1_2.gif", "cgi/count?id=1.2.gif", "cgi/count?id=1.2.gif",
         true},
        {"<img src=\"a|b.gif\"", false, "a&b.gif", "", "", true},
        {"<img src=plain.gif", true, "plain.gif", "host/dir/sub/plain.gif", "", false},
        {"<img SRC  =  \"spaced.gif\" width=3", false, "spaced.gif", "", "", false},
        {"<img lowsrc=low.gif", false, "low.gif", "", "", false},
        {"<img alt=x", false, "", "", "", false},
        {"<img src= ", false, "", "", "", false},
    };
    for (const ExtractCase& c : cases) {
        // scan is shared by the whole loop, so the index is emptied before each case decides
        // whether it has entries.
        scan.cacheIndex.clear();
        if (c.cacheIndex)
            useCacheIndex();
        ImageResolver resolver(folders, scan);
        resolver.setPageAddress(QStringLiteral("host/dir/sub/page.htm"));
        const ReferenceRecord r = resolver.extractReference(QString::fromUtf8(c.tag), QStringLiteral("src"));
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(r.imageName, QString::fromUtf8(c.imageName));
        EXPECT_EQ(r.fullAddress, QString::fromUtf8(c.fullAddress));
        EXPECT_EQ(r.sourceAddress, QString::fromUtf8(c.sourceAddress));
        EXPECT_EQ(r.changed, c.changed);
    }
}

TEST_F(ImageResolverTest, ValuePositionIsTheEqualsSignAlsoWithBlanks) {
    ImageResolver resolver(folders, scan);
    // Positions count from 1: the equals sign is the ninth character of "<img src=a.gif". In the
    // next tag an ideographic space and a plain one push it to the eleventh.
    EXPECT_EQ(resolver.extractReference(QStringLiteral("<img src=a.gif"), QStringLiteral("src")).valuePosition, 9);
    EXPECT_EQ(resolver.extractReference(QStringLiteral("<img src\u3000 = a.gif"), QStringLiteral("src")).valuePosition,
              11);
}

TEST_F(ImageResolverTest, NameWithoutDotTakesGifWhenOnlyThatExists) {
    addImage(QStringLiteral("spacer.gif"));
    ImageResolver resolver(folders, scan);
    EXPECT_EQ(resolver.extractReference(QStringLiteral("<img src=spacer"), QStringLiteral("src")).imageName,
              QStringLiteral("spacer.gif"));
    // Once a file called exactly "spacer" is listed, the name is complete and no extension is
    // added.
    addImage(QStringLiteral("spacer"));
    ImageResolver again(folders, scan);
    EXPECT_EQ(again.extractReference(QStringLiteral("<img src=spacer"), QStringLiteral("src")).imageName,
              QStringLiteral("spacer"));
}

TEST_F(ImageResolverTest, NumberedPageTakesItsNumberedImage) {
    addImage(QStringLiteral("logo (3).gif"));
    ImageResolver resolver(folders, scan);
    // The "(3)" of the page's file name is carried over to logo.gif because "logo (3).gif" is in
    // the list. TEMP.HTM below has no number, so the name stays as written.
    resolver.setPageFile(QStringLiteral("index (3).htm"));
    EXPECT_EQ(resolver.extractReference(QStringLiteral("<img src=\"logo.gif\""), QStringLiteral("src")).imageName,
              QStringLiteral("logo (3).gif"));
    resolver.setPageFile(QStringLiteral("TEMP.HTM"));
    EXPECT_EQ(resolver.extractReference(QStringLiteral("<img src=\"logo.gif\""), QStringLiteral("src")).imageName,
              QStringLiteral("logo.gif"));
}

TEST_F(ImageResolverTest, CacheViewExactAddressIsSureNameAloneIsDoubtful) {
    folders.cacheView = true;
    // Four files share the name, and only the one in cache3 has an index record. The address
    // therefore picks it alone, with a count of 1 and no doubt.
    for (int i = 1; i <= 4; ++i)
        addImage(QStringLiteral("cache%1/logo.gif").arg(i));
    scan.cacheIndex.append(QStringLiteral("host/img/logo.gif"), QStringLiteral("cache3\\logo.gif"));
    ImageResolver resolver(folders, scan);
    resolver.setPageAddress(QStringLiteral("host/page.htm"));

    QString name = QStringLiteral("logo.gif");
    ResolutionResult r = resolver.resolveImage(name, QStringLiteral("host/img/logo.gif"));
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.resolvedFile, QStringLiteral("cache3\\logo.gif"));
    EXPECT_EQ(r.candidateCount, 1);
    EXPECT_EQ(resolver.addressOfFile(QStringLiteral("cache3\\logo.gif")), QStringLiteral("host/img/logo.gif"));
    // A listed file without an index record has no address.
    EXPECT_EQ(resolver.addressOfFile(QStringLiteral("cache1\\logo.gif")), QString());

    addImage(QStringLiteral("cache2/single.gif"));
    ImageResolver fresh(folders, scan);
    fresh.setPageAddress(QStringLiteral("host/page.htm"));
    name = QStringLiteral("single.gif");
    r = fresh.resolveImage(name, QStringLiteral("host/single.gif"));
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.resolvedFile, QStringLiteral("cache2\\single.gif"));
    // The minus sign says that the file was found by name and not by address, so even a single
    // candidate is doubtful.
    EXPECT_EQ(r.candidateCount, -1);
    EXPECT_TRUE(isDoubtful(r.candidateCount));
}

TEST_F(ImageResolverTest, SavedFolderCountsNumberedCopies) {
    addImage(QStringLiteral("logo.gif"));
    ImageResolver resolver(folders, scan);
    QString name = QStringLiteral("logo.gif");
    ResolutionResult r = resolver.resolveImage(name, QString());
    EXPECT_EQ(r.candidateCount, 1);
    EXPECT_FALSE(isDoubtful(r.candidateCount));

    addImage(QStringLiteral("logo(2).gif"));
    addImage(QStringLiteral("logo (3).jpg")); // another extension does not count
    // Brackets without a number inside do not make a copy, so the count below is 2: logo.gif and
    // logo(2).gif.
    addImage(QStringLiteral("logo(abc).gif"));
    r = resolver.resolveImage(name, QString());
    EXPECT_EQ(r.candidateCount, 2);
    EXPECT_EQ(r.resolvedFile, QStringLiteral("logo.gif"));
    EXPECT_TRUE(isDoubtful(r.candidateCount));
    EXPECT_EQ(resolver.doubtfulCandidates(name, QString()),
              QStringList({QStringLiteral("logo.gif"), QStringLiteral("logo(2).gif")}));
}

TEST_F(ImageResolverTest, TheIe5CacheNumberCountsAsACopysNumber) {
    // A page without an address finds the images of the Content.IE5 cache by name; the same
    // brackets elsewhere are part of the name.
    folders.cacheView = true;
    // Written and listed by hand because addImage would put the subfolders in lower case too.
    writeFile(QStringLiteral("view/Content.IE5/8XK2JQ1A/logo[1].gif"), "GIF89a-image");
    writeFile(QStringLiteral("view/Content.IE5/Q0ZT5RWB/logo[2].gif"), "GIF89a-image");
    writeFile(QStringLiteral("view/cache1/logo[3].gif"), "GIF89a-image");
    for (const char* entry :
         {"Content.IE5\\8XK2JQ1A\\logo[1].gif", "Content.IE5\\Q0ZT5RWB\\logo[2].gif", "cache1\\logo[3].gif"})
        scan.imageList.append(QString::fromLatin1(entry)); // the subfolders as stored, names in lower case
    ImageResolver resolver(folders, scan);
    QString name = QStringLiteral("logo.gif");
    const ResolutionResult r = resolver.resolveImage(name, QString());
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.resolvedFile, QStringLiteral("Content.IE5\\8XK2JQ1A\\logo[1].gif"));
    // Two files of Content.IE5 match once their bracketed number is ignored. logo[3].gif lies in
    // cache1 and is not counted. The sign is negative because no address was matched.
    EXPECT_EQ(r.candidateCount, -2);
    EXPECT_EQ(resolver.doubtfulCandidates(name, QString()),
              QStringList({QStringLiteral("Content.IE5\\8XK2JQ1A\\logo[1].gif"),
                           QStringLiteral("Content.IE5\\Q0ZT5RWB\\logo[2].gif")}));
}

TEST_F(ImageResolverTest, JpgFindsJpegAndVanishedFilesAreSkipped) {
    addImage(QStringLiteral("photo.jpeg"));
    scan.imageList.append(QStringLiteral("\\gone.gif")); // listed, but no longer on disk
    ImageResolver resolver(folders, scan);
    QString name = QStringLiteral("photo.jpg");
    ResolutionResult r = resolver.resolveImage(name, QString());
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.resolvedFile, QStringLiteral("photo.jpeg"));
    EXPECT_EQ(r.candidateCount, 1);

    name = QStringLiteral("gone");
    r = resolver.resolveImage(name, QString());
    // resolveImage changes the name it is given: ".gif" is added from the list entry, although the
    // file then proves to be missing and the count stays 0.
    EXPECT_EQ(name, QStringLiteral("gone.gif"));
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.candidateCount, 0);
}

TEST_F(ImageResolverTest, NameSearchIsAPrefixSearchOnTheFileName) {
    // "\" + name finds every file name that begins with it, in list order.
    addImage(QStringLiteral("b.gif.bak"));
    addImage(QStringLiteral("sub/b.gif"));
    addImage(QStringLiteral("ab.gif"));
    ImageResolver resolver(folders, scan);
    // The search text is "\b.gif" in lower case. It matches "\b.gif.bak" and "sub\b.gif" but not
    // "\ab.gif", where another letter follows the backslash. The first match in list order is the
    // result.
    QString name = QStringLiteral("B.GIF");
    const ResolutionResult r = resolver.resolveImage(name, QString());
    EXPECT_EQ(r.candidateCount, 2);
    EXPECT_EQ(r.resolvedFile, QStringLiteral("b.gif.bak"));
}

} // namespace
