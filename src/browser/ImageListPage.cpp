/*
 * Writes an HTML list of the image files in one folder and opens it. build() sorts the directory
 * entries into three lists by extension, orders each list by the chosen key and writes them as
 * separate blocks of one preformatted page. The user can stop the work while the entries are being
 * examined, and then no page is written. Progress and the stop report go to the console through
 * m_ui.
 */
#include "browser/ImageListPage.h"

#include "browser/GeneratedPage.h"
#include "browser/GeneratedPagesUi.h"
#include "browser/HtmlText.h"
#include "browser/ShowState.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/SystemTime.h"
#include "util/Files.h"
#include "util/ImageTypes.h"
#include "util/LongWork.h"
#include "util/Paths.h"

#include <QList>

#include <algorithm>

namespace browser {

namespace {

struct ImageRecord {
    int number = 0; // place in order of finding within its kind
    QString name;   // as stored on disk
    QString key;    // the name in lower case: the name order
    qint64 size = 0;
    quint64 writeTime = 0;
};

// "#,0": 12345 gives "12,345".
QString thousands(qint64 value) {
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // "1234,567" at 4, then "1,234,567" at 1. Three digits or fewer get none.
    QString digits = QString::number(value < 0 ? -value : value);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return value < 0 ? u'-' + digits : digits;
}

// Index 1 puts the largest file first, 2 the newest, and any other value sorts by lower-case name.
// Equal keys fall back to the order of finding, so the result is fully determined.
void sortRecords(QList<ImageRecord>& list, int sortIndex) {
    auto byNumber = [](const ImageRecord& a, const ImageRecord& b) { return a.number < b.number; };
    switch (sortIndex) {
    case 1:
        std::stable_sort(list.begin(), list.end(), [&](const ImageRecord& a, const ImageRecord& b) {
            return a.size != b.size ? a.size > b.size : byNumber(a, b);
        });
        break;
    case 2:
        std::stable_sort(list.begin(), list.end(), [&](const ImageRecord& a, const ImageRecord& b) {
            return a.writeTime != b.writeTime ? a.writeTime > b.writeTime : byNumber(a, b);
        });
        break;
    default:
        std::stable_sort(list.begin(), list.end(), [&](const ImageRecord& a, const ImageRecord& b) {
            return a.key != b.key ? a.key < b.key : byNumber(a, b);
        });
    }
}

// `width` must exceed the longest name for the columns to line up. Sizes are right-aligned in ten
// places, so "12,345" gets four leading spaces; a longer number is not cut but pushes the date to
// the right.
void writeRecords(GeneratedPage& page, const QList<ImageRecord>& list, int width) {
    for (const ImageRecord& r : list) {
        const QString date = platform::fileTimeToDateTime(r.writeTime).toString(QStringLiteral("yy/MM/dd HH:mm:ss"));
        // The padding is counted on the name as shown; the escaping comes after it so the columns
        // stay aligned.
        page.addLine(QStringLiteral("<li><a href=") + htmlEscape(hrefOf(r.name, QString())) + u'>' +
                     htmlEscape(r.name.leftJustified(width, u' ')) + thousands(r.size).rightJustified(10, u' ') +
                     QStringLiteral(" [") + date + QStringLiteral("]</a>"));
    }
}

} // namespace

// One fixed name per sort order, so building the same list again replaces the earlier page.
QString ImageListPage::pageFileOf(const QString& folder, int sortIndex) {
    return util::JoinPath(folder, QStringLiteral("画像リスト%1.htm").arg(sortIndex));
}

QString ImageListPage::build(const QString& folder, int sortIndex) {
    m_ui.focusPageList();
    // Checked before the hourglass and the console are touched, so this early return has nothing
    // to restore.
    if (folder.isEmpty() || !util::FolderExists(folder)) {
        m_ui.beep();
        m_ui.message(
            QStringLiteral("表示したい画像ファイルの入ったフォルダーを、「保存先フォルダー」で選択するか、キー入力"
                           "して下さい"));
        m_ui.focusDestinationBox();
        return QString();
    }
    // An unknown index becomes the name order before it is used in the file name.
    if (sortIndex < 0 || sortIndex > 2)
        sortIndex = 0;
    m_ui.setBusyPointer(true);
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(QString());
    m_ui.addConsoleLine(folder + QStringLiteral(" の画像ファイル 検索中  "), 2);

    QList<ImageRecord> jpegs;
    QList<ImageRecord> gifs;
    QList<ImageRecord> others; // PNG, WebP, SVG, BMP, ICO: a block of their own after the GIFs
    int longest = 0;
    const QList<platform::FindEntry> entries = platform::findFiles(util::JoinPath(folder, QStringLiteral("*.*")));
    // Stopped while the files are sorted out: no page is written.
    util::WorkScope work(m_ui.longWork(), QStringLiteral("画像リストの作成"), entries.size());
    qsizetype examined = 0;
    for (const platform::FindEntry& e : entries) {
        if (!work.next(examined))
            break;
        // Counted before the filters, so skipped folders and other files are included and the
        // number matches the total of all entries.
        ++examined;
        if (e.isFolder() || e.size == 0)
            continue;
        // The last dot decides: "a.b.jpg" is a JPG, and a name without a dot is skipped.
        const int dot = int(e.name.lastIndexOf(u'.'));
        if (dot < 0)
            continue;
        const QString ext = e.name.mid(dot + 1).toUpper();
        QList<ImageRecord>* list = nullptr;
        if (ext == u"JPG" || ext == u"JPEG")
            list = &jpegs;
        else if (ext == u"GIF" || ext == u"XBM")
            list = &gifs;
        else if (util::IsImageExtension(ext))
            list = &others;
        else
            continue;
        // The list's size before the append serves as the number, so each kind counts from 0.
        list->append(ImageRecord{int(list->size()), e.name, e.name.toLower(), e.size, e.writeTime});
        // Taken over all three kinds, so the columns line up from one block to the next.
        longest = std::max(longest, int(e.name.size()));
    }

    QString written;
    const bool found = !jpegs.isEmpty() || !gifs.isEmpty() || !others.isEmpty();
    // A stopped run takes neither branch: an incomplete search must not claim that there are no
    // images, nor produce a partial list.
    if (!found && !work.stopped()) {
        m_ui.message(QStringLiteral("画像ファイルが見つかりません"));
    } else if (found && !work.stopped()) {
        // The path is not empty, so writePageHeader() keeps it and does not advance the list page
        // number.
        QString path = pageFileOf(folder, sortIndex);
        GeneratedPage page = writePageHeader(m_state, folder, path, folder + QStringLiteral(" 画像リスト"),
                                             QStringLiteral("画像リスト　『") + folder + QStringLiteral("』"), true);
        // Ends the H3 that the shared header left open, before the preformatted block starts.
        page.addLine(QStringLiteral("</H3>"));
        page.addLine(QStringLiteral("<pre>"));
        page.addLine(QStringLiteral("<ul>"));
        m_ui.addConsoleLine(folder + QStringLiteral(" の画像ファイル ソート中  "), 2);
        sortRecords(jpegs, sortIndex);
        sortRecords(gifs, sortIndex);
        sortRecords(others, sortIndex);
        m_ui.addConsoleLine(folder + QStringLiteral(" の画像リスト 作成中  "), 2);
        writeRecords(page, jpegs, longest + 4);
        page.addLine(QStringLiteral("<br>"));
        writeRecords(page, gifs, longest + 4);
        if (!others.isEmpty()) {
            page.addLine(QStringLiteral("<br>"));
            writeRecords(page, others, longest + 4);
        }
        page.addLine(QStringLiteral("</ul>"));
        page.addLine(QStringLiteral("</pre>"));
        page.addLine(QStringLiteral("</BODY></HTML>"));
        // The lines exist only in memory until this call, so it has to come before the page is
        // opened.
        page.close();
        platform::shellOpen(path);
        written = path;
    }
    // Clears the progress lines first; the stop report is added afterwards because it would
    // otherwise be wiped as well.
    m_ui.clearConsole();
    if (work.stopped())
        m_ui.addConsoleLine(
            util::stoppedLine(QStringLiteral("画像リストの作成"), examined, entries.size(), QStringLiteral("ファイル")),
            5);
    m_ui.setBusyPointer(false);
    m_ui.focusPageList();
    // Still empty when the run was stopped or no image was found.
    return written;
}

} // namespace browser
