// The image list page on small folders in a temporary directory: which files are listed, in
// which order, with which line layout, and what the user sees when there is nothing to list.
// The shell's open action is logged to a file (QUILB_SHELL_LOG), so no browser starts.

#include "browser/ImageListPage.h"
#include "browser/GeneratedPagesUi.h"
#include "browser/ShowState.h"
#include "platform/FileSystem.h"
#include "platform/SystemTime.h"
#include "util/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace browser {
namespace {

// Keeps what the page builder tells the user so that tests can compare it afterwards. A console
// line is stored as its colour number, a blank and the text.
class RecordingUi : public GeneratedPagesUi {
public:
    // Returns the index of the new line, which starts again from 0 after the console is cleared.
    int addConsoleLine(const QString& text, int colour, bool) override {
        lines.append(QString::number(colour) + u' ' + text);
        return int(lines.size()) - 1;
    }
    void message(const QString& text) override { messages.append(text); }
    void beep() override { ++beeps; }
    void clearConsole() override {
        // Cleared lines move here instead of being lost, so a test can check both the progress
        // texts and that the console ends up empty.
        allLines += lines;
        lines.clear();
    }
    // Keeps the latest state only. The parameter hides the field of the same name, hence the
    // explicit this.
    void setBusyPointer(bool busy) override { this->busy = busy; }
    void focusDestinationBox() override { ++destinationFocus; }

    QStringList lines;
    QStringList allLines;
    QStringList messages;
    int beeps = 0;
    int destinationFocus = 0;
    bool busy = false;
};

// GoogleTest builds a new fixture for each test, so the directory, the state and the recorded
// calls start out fresh.
class ImageListPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("pics"));
        folder = platform::windowsPath(m_dir.path() + QStringLiteral("/pics"));
        // The log lies outside the listed folder, so it cannot turn up among the files being
        // searched.
        m_log = m_dir.path() + QStringLiteral("/shell.log");
        qputenv("QUILB_SHELL_LOG", m_log.toLocal8Bit());
    }
    // The variable belongs to the process, so it is removed before another test can run with this
    // test's path.
    void TearDown() override { qunsetenv("QUILB_SHELL_LOG"); }

    // A file of `size` bytes modified at `when` (local time).
    void makeFile(const QString& name, int size, const QDateTime& when) {
        const QString path = util::JoinPath(folder, name);
        ASSERT_TRUE(platform::writeFile(path, QByteArray(size, 'x')));
        // Set after the content, because writing the file would renew its time.
        ASSERT_TRUE(platform::setFileWriteTime(path, platform::dateTimeToFileTime(when)));
    }
    // Checks the byte order mark and the closing line break, then skips the mark's three bytes.
    // Empty lines are dropped, so an index counts non-empty lines. An unreadable page gives an
    // empty list.
    QStringList pageLines(const QString& path) const {
        const auto bytes = platform::readFile(path);
        if (!bytes)
            return {};
        EXPECT_TRUE(bytes->startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes->endsWith("\r\n"));
        return QString::fromUtf8(bytes->mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // One opened path per line. If the log does not exist, nothing was opened and the list is
    // empty.
    QStringList shellLog() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The link lines of a page, reduced to their href values.
    static QStringList links(const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines) {
            // The prefix is 12 characters long, so the value runs from index 12 to the next '>'.
            // In "<li><a href=a.JPG>" that is at 17, which leaves five characters. The "<br>"
            // lines are kept because they separate the blocks of picture types.
            if (line.startsWith(QStringLiteral("<li><a href=")))
                out.append(line.mid(12, line.indexOf(u'>', 12) - 12));
            else if (line == u"<br>")
                out.append(line);
        }
        return out;
    }

    static QDateTime at(int year, int month, int day, int h, int m, int s) {
        return QDateTime(QDate(year, month, day), QTime(h, m, s));
    }

    QTemporaryDir m_dir;
    QString m_log;
    QString folder;
    ShowState state;
    RecordingUi ui;
};

TEST_F(ImageListPageTest, NameOrderWritesTheHeaderAndOneAlignedLinePerImage) {
    // Names keep their case as stored, the order compares them in lower case.
    makeFile(QStringLiteral("a.JPG"), 12345, at(1999, 12, 31, 23, 5, 7));
    makeFile(QStringLiteral("B.gif"), 7, at(2000, 1, 2, 3, 4, 5));
    makeFile(QStringLiteral("c.jpeg"), 1234567, at(1998, 8, 29, 9, 0, 0));
    // From here on come entries that must not be listed: a last extension that is no picture type,
    // a name without a dot, an empty file, and a folder with a picture's name.
    makeFile(QStringLiteral("photo.jpg.txt"), 5, at(2000, 1, 1, 0, 0, 0));
    makeFile(QStringLiteral("jpg"), 5, at(2000, 1, 1, 0, 0, 0));
    makeFile(QStringLiteral("empty.jpg"), 0, at(2000, 1, 1, 0, 0, 0));
    QDir(m_dir.path()).mkpath(QStringLiteral("pics/folder.gif"));

    const QString page = ImageListPage(state, ui).build(folder, 0);

    // The digit in the page's name is the order number passed to build.
    EXPECT_EQ(page, util::JoinPath(folder, QStringLiteral("画像リスト0.htm")));
    // The longest listed name is "c.jpeg" (6 characters): names are padded to 10.
    const QStringList expected = {
        QStringLiteral("<HTML>"),
        QStringLiteral("<TITLE>") + folder + QStringLiteral(" 画像リスト</TITLE>"),
        QStringLiteral("<BODY BGCOLOR=\"#A0D0F0\">"),
        QStringLiteral("<FONT COLOR=#409080>"),
        QStringLiteral("<CENTER><H2>画像リスト　『") + folder + QStringLiteral("』<br></H2>"),
        QStringLiteral("</FONT><P>"),
        QStringLiteral("<H3>"),
        QStringLiteral("</H3>"),
        QStringLiteral("<pre>"),
        QStringLiteral("<ul>"),
        QStringLiteral("<li><a href=a.JPG>a.JPG         12,345 [99/12/31 23:05:07]</a>"),
        QStringLiteral("<li><a href=c.jpeg>c.jpeg     1,234,567 [98/08/29 09:00:00]</a>"),
        QStringLiteral("<br>"),
        QStringLiteral("<li><a href=B.gif>B.gif              7 [00/01/02 03:04:05]</a>"),
        QStringLiteral("</ul>"),
        QStringLiteral("</pre>"),
        QStringLiteral("</BODY></HTML>"),
    };
    // Sizes are right-aligned in 10 columns after the padded name. For c.jpeg that is 6
    // characters, 4 of padding and 1 blank before the 9 characters of "1,234,567", so the sizes in
    // all three lines end in column 20.
    EXPECT_EQ(pageLines(page), expected);
    EXPECT_EQ(shellLog(), QStringList{page});
    EXPECT_TRUE(ui.messages.isEmpty());
    // The three progress lines, for searching, sorting and writing, are found here because the
    // console was cleared after them.
    EXPECT_EQ(ui.allLines, (QStringList{QStringLiteral("2 ") + folder + QStringLiteral(" の画像ファイル 検索中  "),
                                        QStringLiteral("2 ") + folder + QStringLiteral(" の画像ファイル ソート中  "),
                                        QStringLiteral("2 ") + folder + QStringLiteral(" の画像リスト 作成中  ")}));
    EXPECT_TRUE(ui.lines.isEmpty()); // cleared again at the end
    EXPECT_FALSE(ui.busy);
}

// Order 1 puts the largest file first and order 2 the newest, each within its block. By size the
// JPEG files come as 300, 20 and 10 bytes, followed by the GIF with 50 and the XBM with 5.
TEST_F(ImageListPageTest, SizeAndDateOrdersWriteTheirOwnPages) {
    makeFile(QStringLiteral("small.jpg"), 10, at(2000, 1, 1, 0, 0, 0));
    makeFile(QStringLiteral("big.jpg"), 300, at(1999, 6, 1, 0, 0, 0));
    makeFile(QStringLiteral("mid.JPG"), 20, at(2001, 3, 1, 0, 0, 0));
    makeFile(QStringLiteral("old.gif"), 50, at(1997, 1, 1, 0, 0, 0));
    // XBM shares the block of the GIF files, so no second separator is expected.
    makeFile(QStringLiteral("new.xbm"), 5, at(2002, 1, 1, 0, 0, 0));

    const QString bySize = ImageListPage(state, ui).build(folder, 1);
    const QString byDate = ImageListPage(state, ui).build(folder, 2);

    EXPECT_TRUE(bySize.endsWith(QStringLiteral("画像リスト1.htm")));
    EXPECT_TRUE(byDate.endsWith(QStringLiteral("画像リスト2.htm")));
    EXPECT_EQ(links(pageLines(bySize)),
              (QStringList{QStringLiteral("big.jpg"), QStringLiteral("mid.JPG"), QStringLiteral("small.jpg"),
                           QStringLiteral("<br>"), QStringLiteral("old.gif"), QStringLiteral("new.xbm")}));
    // Newest first, across the turn of the century.
    EXPECT_EQ(links(pageLines(byDate)),
              (QStringList{QStringLiteral("mid.JPG"), QStringLiteral("small.jpg"), QStringLiteral("big.jpg"),
                           QStringLiteral("<br>"), QStringLiteral("new.xbm"), QStringLiteral("old.gif")}));

    // The same order again overwrites its page.
    ASSERT_TRUE(platform::deleteFile(util::JoinPath(folder, QStringLiteral("big.jpg"))));
    // With big.jpg deleted, the same path is returned and mid.JPG with its 20 bytes now leads, so
    // the old page was replaced rather than added to.
    EXPECT_EQ(ImageListPage(state, ui).build(folder, 1), bySize);
    EXPECT_EQ(links(pageLines(bySize)).first(), QStringLiteral("mid.JPG"));
    // The page is opened after each build, including the one that overwrote its file.
    EXPECT_EQ(shellLog(), (QStringList{bySize, byDate, bySize}));
    EXPECT_EQ(state.listPageNumber, 0); // the list page numbering is not touched
}

// With no JPEG file the page still starts with the separator of that empty block. The second
// "<br>" introduces the later types, which are sorted by name among themselves whatever their
// extension.
TEST_F(ImageListPageTest, LaterPictureTypesFollowInABlockOfTheirOwn) {
    makeFile(QStringLiteral("a.gif"), 10, at(2000, 1, 1, 0, 0, 0));
    // The creation order differs from the expected order, so the result cannot simply follow it.
    for (const char* name : {"logo.PNG", "photo.webp", "plan.svg", "scan.bmp", "favicon.ico"})
        makeFile(QString::fromLatin1(name), 10, at(2000, 1, 1, 0, 0, 0));
    makeFile(QStringLiteral("notes.txt"), 10, at(2000, 1, 1, 0, 0, 0));

    const QString page = ImageListPage(state, ui).build(folder, 0);

    EXPECT_EQ(links(pageLines(page)),
              (QStringList{QStringLiteral("<br>"), QStringLiteral("a.gif"), QStringLiteral("<br>"),
                           QStringLiteral("favicon.ico"), QStringLiteral("logo.PNG"), QStringLiteral("photo.webp"),
                           QStringLiteral("plan.svg"), QStringLiteral("scan.bmp")}));
}

// The href has no quotes, so a blank or '>' in it would end the value early and has to be
// percent-encoded. The visible name uses HTML entities instead.
TEST_F(ImageListPageTest, NamesThatWouldBreakTheLineAreEscaped) {
    makeFile(QStringLiteral("a b&<x>.jpg"), 1, at(2000, 1, 1, 0, 0, 0));
    const QString page = ImageListPage(state, ui).build(folder, 0);
    // Ten header lines take up indexes 0 to 9, so 10 is the first image.
    const QString line = pageLines(page).at(10);
    // Padding counts the characters of the real name, not of its escaped form: 11 characters are
    // padded to 15, then the size takes 10 columns, which leaves 13 blanks before the 1.
    EXPECT_EQ(line, QStringLiteral("<li><a href=a%20b%26%3Cx%3E.jpg>a b&amp;&lt;x&gt;.jpg             1 [00/01/01 "
                                   "00:00:00]</a>"));
}

// Covers two refusals: a folder without usable pictures gives a message alone, while a missing
// folder also beeps and moves the focus. Both return an empty path, and no page is opened.
TEST_F(ImageListPageTest, NothingToListWritesNothing) {
    makeFile(QStringLiteral("empty.jpg"), 0, at(2000, 1, 1, 0, 0, 0));
    makeFile(QStringLiteral("page.htm"), 10, at(2000, 1, 1, 0, 0, 0));
    EXPECT_TRUE(ImageListPage(state, ui).build(folder, 0).isEmpty());
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("画像ファイルが見つかりません")});
    EXPECT_EQ(ui.beeps, 0);
    // Checked through the host path, independently of the platform functions that write the page.
    EXPECT_FALSE(QFile::exists(m_dir.path() + QStringLiteral("/pics/画像リスト0.htm")));
    EXPECT_TRUE(ui.lines.isEmpty());
    EXPECT_FALSE(ui.busy);

    // A missing or empty folder: a beep, the message, the focus on the destination box.
    ui.messages.clear();
    // A null path and a path to a folder that does not exist must be treated alike, so the counts
    // below are 2.
    for (const QString& missing : {QString(), util::JoinPath(folder, QStringLiteral("gone"))}) {
        EXPECT_TRUE(ImageListPage(state, ui).build(missing, 0).isEmpty());
    }
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_EQ(ui.destinationFocus, 2);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.at(0),
              QStringLiteral("表示したい画像ファイルの入ったフォルダーを、「保存先フォルダー」で選択するか、"
                             "キー入力して下さい"));
    // The log is read at the end, so it covers the earlier refusal as well.
    EXPECT_TRUE(shellLog().isEmpty());
}

} // namespace
} // namespace browser
