#pragma once

// A page the program writes for the browser (the list page of a display, the image list page,
// the link page). Lines are collected and written in one piece by close(): UTF-8 with a
// byte-order mark, every line ending in CR LF.
//
// writePageHeader() starts such a page with the header every generated page shares:
//
//   <HTML>
//   <TITLE>title</TITLE>
//   <BODY BGCOLOR="#A0D0F0">
//   <FONT COLOR=#409080>          (#FFA080 when the colour switch is off)
//   <CENTER><H2>heading<br></H2>  (only with a heading)
//   </FONT><P>
//   <H3>
//
// The title and the heading are escaped; the caller's own lines are written as given.

#include <QString>
#include <QStringList>

namespace browser {

struct ShowState;

class GeneratedPage {
public:
    explicit GeneratedPage(const QString& path) : m_path(path) {}

    const QString& path() const { return m_path; }
    void addLine(const QString& line) { m_lines.append(line); }
    const QStringList& lines() const { return m_lines; }
    // Writes the page. False when the file could not be written (the callers go on regardless).
    bool close();

private:
    QString m_path;
    QStringList m_lines;
};

// The title used when a page is written without one.
QString defaultPageTitle();

// Starts a generated page with its header. With an empty `path` the page is the next list page
// of `viewFolder` (viewFolder + "\Lumtab" + two digits + ".HTM", the number advanced in
// `state`); it is recorded as the last list page and handed back through `path`. An empty
// `title` gives defaultPageTitle().
GeneratedPage writePageHeader(ShowState& state, const QString& viewFolder, QString& path, const QString& title,
                              const QString& heading, bool colourSwitch);

} // namespace browser
