/*
 * Collects a generated page in memory and writes it in one call. writePageHeader() picks the file
 * and adds the opening lines, the caller appends its own, and nothing reaches the disk before
 * close().
 */
#include "browser/GeneratedPage.h"

#include "browser/HtmlText.h"
#include "browser/ShowState.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"

namespace browser {

bool GeneratedPage::close() {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : m_lines)
        bytes += line.toUtf8() + "\r\n";
    return platform::writeFile(m_path, bytes);
}

QString defaultPageTitle() {
    return QStringLiteral("QUILB ☆Quilb☆  Zep");
}

GeneratedPage writePageHeader(ShowState& state, const QString& viewFolder, QString& path, const QString& title,
                              const QString& heading, bool colourSwitch) {
    if (path.isEmpty()) {
        // The number runs from 0 to 99 and wraps: after 99 comes 0, giving "Lumtab00.HTM", so a
        // later page reuses an earlier name. A caller that passes its own path leaves `state`
        // untouched.
        state.listPageNumber = (state.listPageNumber + 1) % 100;
        path = util::JoinPath(viewFolder, QStringLiteral("Lumtab%1.HTM").arg(state.listPageNumber, 2, 10, QChar(u'0')));
        state.lastListPage = path;
    }
    GeneratedPage page(path);
    page.addLine(QStringLiteral("<HTML>"));
    page.addLine(QStringLiteral("<TITLE>") + htmlEscape(title.isEmpty() ? defaultPageTitle() : title) +
                 QStringLiteral("</TITLE>"));
    page.addLine(QStringLiteral("<BODY BGCOLOR=\"#A0D0F0\">"));
    page.addLine(QStringLiteral("<FONT COLOR=") +
                 (colourSwitch ? QStringLiteral("#409080") : QStringLiteral("#FFA080")) + u'>');
    if (!heading.isEmpty())
        page.addLine(QStringLiteral("<CENTER><H2>") + htmlEscape(heading) + QStringLiteral("<br></H2>"));
    page.addLine(QStringLiteral("</FONT><P>"));
    page.addLine(QStringLiteral("<H3>"));
    // BODY and H3 are still open here; closing them is up to the caller.
    return page;
}

} // namespace browser
