#include "browser/LinkPage.h"

#include "browser/GeneratedPage.h"
#include "browser/GeneratedPagesUi.h"
#include "browser/HtmlText.h"
#include "browser/ShowFiles.h"
#include "browser/ShowState.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "pageops/PageList.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Addresses.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QHash>

namespace browser {

namespace {

// Line ends are not among the breaks, so an unquoted value may run across them; linkValue() takes
// them out afterwards.
bool isTokenBreak(QChar c) {
    return c == u'<' || c == u'=' || c == u'>' || c == u' ' || c == u'"' || c == u'\t';
}

// The link value starting at 1-based `position` of `text`, read as the reference scanner reads
// values: blanks and line ends skipped, then either a quoted text or a run up to the next break
// character. `next` is where the search goes on.
QString linkValue(const QString& text, int position, int* next) {
    const int length = int(text.size());
    int p = position;
    while (p <= length && (text[p - 1] == u' ' || text[p - 1] == u'\t' || text[p - 1] == u'\r' || text[p - 1] == u'\n'))
        ++p;
    if (p > length) {
        *next = p;
        return QString();
    }
    int start = p;
    int end = p; // one past the last character
    // A quoted value may contain blanks and "=", and one with no closing quote runs to the end of
    // the text. In a href="x.com" the quote is at position 8, start is 9 and end is 14, which
    // gives the five characters of x.com and a next of 15.
    if (text[p - 1] == u'"') {
        start = p + 1;
        end = start;
        while (end <= length && text[end - 1] != u'"')
            ++end;
        *next = end + 1;
    } else if (!isTokenBreak(text[p - 1])) {
        while (end <= length && !isTokenBreak(text[end - 1]))
            ++end;
        *next = end;
    } else {
        // A break character where a value should start is itself taken as a value of one
        // character, so the search still moves on.
        end = p + 1;
        *next = end;
    }
    QString value = text.mid(start - 1, end - start);
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}

// Undoes the escaping the page was written with.
QString htmlUnescape(QString text) {
    // "&amp;" has to come last: done first, "&amp;lt;" would turn into "&lt;" and then into "<"
    // instead of stopping at "&lt;".
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

LinkPage::LinkPage(const catalogue::FolderState& folders, const catalogue::CatalogueTexts& texts, ShowState& state,
                   GeneratedPagesUi& ui)
    : m_folders(folders), m_texts(texts), m_state(state), m_ui(ui), m_scanner(folders, texts.scan) {
    m_scanner.setUi(&ui);
}

QString LinkPage::pageName() {
    return QStringLiteral("◆訪問◆.htm");
}

QString LinkPage::shortcutName() {
    return QStringLiteral(" ◆今日の訪問予定◆.URL");
}

QString LinkPage::pagePath() const {
    return util::JoinPath(m_folders.programFolder, pageName());
}

QString LinkPage::shortcutPath(const QString& windowsFolder) {
    return util::JoinPath(util::JoinPath(windowsFolder, QStringLiteral("Favorites")), shortcutName());
}

bool LinkPage::build(const pageops::PageList& rows, const QString& windowsFolder) {
    m_ui.focusPageList();
    const QString shortcut = windowsFolder.isEmpty() ? QString() : shortcutPath(windowsFolder);
    const bool shortcutExisted = util::FileExists(shortcut);

    QList<int> taken;
    bool addressMissing = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (!rows.isSelected(r))
            continue;
        if (rows.cell(1, r).isEmpty())
            addressMissing = true;
        else
            taken.append(r);
    }
    if (taken.isEmpty()) {
        if (addressMissing)
            m_ui.message(QStringLiteral("リンクするページへの接続には、アドレス（ＵＲＬ）が必要です。\n"
                                        "アドレスの記載されたホームページを選択して下さい"));
        else
            m_ui.message(
                QStringLiteral("選択されたホームページへリンクするためのホームページを 「 お気に入りのページ 」 に"
                               "追加します。\n先に、リンクしたいホームページを選択して下さい。"));
        return false;
    }

    m_ui.setBusyPointer(true);
    removeShowFiles(m_state, m_folders);
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(QString());

    QString path = pagePath();
    util::RemoveFile(path);
    GeneratedPage page =
        writePageHeader(m_state, m_folders.viewFolder, path, QStringLiteral("今日の訪問予定"),
                        QStringLiteral("以下のリストをクリックすると、そのホームページに接続します"), false);
    // The icon stands beside the link page, in the program folder.
    const QString icon =
        hrefOf(util::JoinPath(m_folders.programFolder, QStringLiteral("HTMICO.GIF")), util::ParentFolder(path));
    for (int r : taken) {
        QString title = rows.cell(0, r);
        int blanks = 0;
        while (blanks < title.size() && title.at(blanks) == u' ')
            ++blanks;
        title.remove(0, blanks);
        page.addLine(QStringLiteral("<IMG SRC=\"") + htmlEscape(icon) + QStringLiteral("\"><A HREF=\"") +
                     htmlEscape(util::BrowserAddressOf(rows.cell(1, r))) + QStringLiteral("\" ><B>") +
                     htmlEscape(title) + QStringLiteral("</A></B><P>"));
    }
    page.addLine(QStringLiteral("</BODY></HTML>"));
    page.close();

    // The favourite names the link page by its absolute file URL, which a browser of this
    // system opens (a drive path is not a place it knows).
    const QString url = fileUrlOf(path);
    const QString shortcutText = QStringLiteral("[InternetShortcut]\r\nURL=") +
                                 (url.isEmpty() ? QStringLiteral("file:") + path : url) + QStringLiteral("\r\n");
    if (!shortcut.isEmpty())
        platform::writeFile(shortcut, platform::encode(shortcutText, platform::Encoding::Windows31J));

    platform::shellOpen(path);
    m_ui.setBusyPointer(false);
    // The user hears of the new favourite only when it was really written.
    if (!shortcutExisted && !shortcut.isEmpty() && util::FileExists(shortcut))
        m_ui.message(
            QStringLiteral("「お気に入りのページ」に　『◆今日の訪問予定◆』というページを追加しました\n"
                           "インターネット・エクスプローラーで、この名前をクリックすれば、このページを見ることが"
                           "できます。"));
    return true;
}

int LinkPage::selectListed(const pageops::PageList& rows) {
    const QString path = pagePath();
    if (!util::FileExists(path)) {
        m_ui.message(QStringLiteral("リンク・ファイルが作成されていません。"));
        return -1;
    }
    m_ui.clearConsole();
    if (!m_scanner.readPage(path, path))
        return 0;

    // The first row of every address, compared without regard to letter case.
    QHash<QString, int> rowOf;
    for (int r = rows.rowCount() - 1; r >= 0; --r) {
        const QString address = rows.cell(1, r);
        if (!address.isEmpty())
            rowOf.insert(address.toLower(), r);
    }

    const QString& lower = m_scanner.page().searchCopy();
    const QString& text = m_scanner.page().scanText();
    int links = 0;
    int firstSelected = -1;
    int from = 0;
    for (;;) {
        const int found = int(lower.indexOf(QLatin1String("a href="), from));
        if (found < 0)
            break;
        const int equals = found + 6; // 0-based position of "="
        int next = 0;
        QString value = htmlUnescape(linkValue(text, equals + 2, &next));
        from = std::max(next - 1, equals + 1);
        ++links;
        m_ui.addConsoleLine(value, 3);
        if (value.startsWith(QLatin1String("http://")))
            value.remove(0, 7);
        // A browser cache view has no URL list: its rows are the cache's own pages.
        if (value.isEmpty() || (!m_texts.browserCache && m_texts.urlList.indexOfAddress(value) < 0))
            continue;
        const int row = rowOf.value(value.toLower(), -1);
        if (row < 0)
            continue;
        m_ui.selectListRow(row);
        if (firstSelected < 0)
            firstSelected = row;
    }
    m_ui.goListRow(firstSelected);
    return links;
}

} // namespace browser
