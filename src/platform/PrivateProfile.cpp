/*
 * Edits an INI file as a list of text lines, so that a change touches one line or adds a few and
 * leaves the others as they were loaded. load() splits the decoded file into lines with their own
 * line ends, parseLine() sorts a line into a kind when it is looked at, and save() joins the lines
 * and writes the whole file. The public functions load the file afresh on each call.
 */
#include "platform/PrivateProfile.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <optional>

namespace platform {

namespace {

struct Line {
    QString text; // without its line end
    QString end;  // "\r\n", "\n" or "" for a last line without one
};

enum class Kind { Blank, Comment, Section, Key, Other };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed
};

// Cuts spaces and tabs only. The result is a view into the caller's text, so callers copy it with
// toString() to keep it.
QStringView trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

// The first character that is not a blank decides the kind. A line without "=" is a key with an
// empty value, and only the first "=" splits: "a = b=c" gives the name "a" and the value "b=c".
Parsed parseLine(const QString& text) {
    Parsed p;
    const QStringView t = trimBlanks(text);
    if (t.isEmpty()) {
        p.kind = Kind::Blank;
    } else if (t[0] == u';') {
        p.kind = Kind::Comment;
    } else if (t[0] == u'[') {
        p.kind = Kind::Section;
        const qsizetype close = t.indexOf(u']');
        // In "[Drives] x" the bracket closes at 7, so mid(1, 6) takes "Drives" and the rest is
        // ignored. Without a "]" the length -1 takes everything after the "[".
        p.name = trimBlanks(t.mid(1, close < 0 ? -1 : close - 1)).toString();
    } else {
        p.kind = Kind::Key;
        const qsizetype eq = t.indexOf(u'=');
        p.name = trimBlanks(eq < 0 ? t : t.left(eq)).toString();
        if (eq >= 0)
            p.value = trimBlanks(t.mid(eq + 1)).toString();
    }
    return p;
}

struct Profile {
    bool exists = false;
    bool byteOrderMark = false;
    QList<Line> lines;
    QString lineEnd = QStringLiteral("\r\n"); // the file's own style; CR LF for a new file
};

// Three results: no value for a file that is there but cannot be read, a profile with exists false
// for a missing file, else the lines.
std::optional<Profile> load(const QString& windowsPath) {
    Profile profile;
    const std::optional<QByteArray> bytes = readFile(windowsPath);
    if (!bytes) {
        if (fileLength(windowsPath) >= 0 || findEntry(windowsPath))
            return std::nullopt; // there but unreadable: never replace it
        return profile;
    }
    profile.exists = true;
    profile.byteOrderMark = bytes->startsWith("\xEF\xBB\xBF");
    const QString text = decodeOwnFile(*bytes);
    qsizetype start = 0;
    bool styleSeen = false;
    // "a\r\nb" gives the line "a" ending in CR LF and the line "b" with no end. Text that finishes
    // with a line feed adds no empty line after it.
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', start);
        Line line;
        if (lf < 0) {
            line.text = text.mid(start);
            start = text.size();
        } else {
            const bool crlf = lf > start && text[lf - 1] == u'\r';
            line.text = text.mid(start, lf - start - (crlf ? 1 : 0));
            line.end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
            if (!styleSeen) {
                profile.lineEnd = line.end;
                styleSeen = true;
            }
            start = lf + 1;
        }
        profile.lines.append(line);
    }
    return profile;
}

bool save(const Profile& profile, const QString& windowsPath) {
    QString text;
    for (const Line& line : profile.lines) {
        text += line.text;
        text += line.end;
    }
    QByteArray bytes = encodeOwnFile(text);
    if (profile.byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    return writeFile(windowsPath, bytes);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the line holding `key` in a section named `section` (the first section of that
// name that has the key), or -1.
qsizetype findKey(const QList<Line>& lines, const QString& section, const QString& key) {
    // Keys above the first section header do not match, and the search goes on into later sections
    // of the same name.
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(lines[i].text);
        if (p.kind == Kind::Section)
            inSection = sameName(p.name, section);
        else if (inSection && p.kind == Kind::Key && sameName(p.name, key))
            return i;
    }
    return -1;
}

// One pair of enclosing quotes is removed, as the Windows function does.
QString unquoted(const QString& value) {
    // The length test keeps a lone quote, which is both first and last character, as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A lone CR counts too: written before an LF it would be read back as part of the line end.
bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& windowsPath) {
    const std::optional<Profile> profile = load(windowsPath);
    if (!profile || !profile->exists)
        return defaultValue;
    const QString wantedSection = trimBlanks(section).toString();
    const QString wantedKey = trimBlanks(key).toString();
    const qsizetype at = findKey(profile->lines, wantedSection, wantedKey);
    if (at < 0)
        return defaultValue;
    // A key that is there with an empty value gives the empty text, not the default.
    return unquoted(parseLine(profile->lines[at].text).value);
}

bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& windowsPath) {
    const QString wantedSection = trimBlanks(section).toString();
    const QString wantedKey = trimBlanks(key).toString();
    // A line break or a misplaced "=" / "]" would change the file's structure: refused.
    if (wantedSection.isEmpty() || wantedKey.isEmpty() || hasLineBreak(section) || hasLineBreak(key) ||
        hasLineBreak(value) || wantedSection.contains(u']') || wantedKey.contains(u'=') || wantedKey.startsWith(u'[') ||
        wantedKey.startsWith(u';'))
        return false;
    std::optional<Profile> loaded = load(windowsPath);
    // An unreadable file ends the call here; going on would replace it with little more than the
    // new key.
    if (!loaded)
        return false;
    Profile& profile = *loaded;
    QList<Line>& lines = profile.lines;

    const qsizetype at = findKey(lines, wantedSection, wantedKey);
    if (at >= 0) {
        const Parsed p = parseLine(lines[at].text);
        if (p.value == value)
            return true; // nothing to change; the file stays untouched
        // The name keeps the file's own spelling, but blanks around it and the "=" go: " Key = 1"
        // becomes "Key=2".
        lines[at].text = p.name + u'=' + value;
        return save(profile, windowsPath);
    }

    const Line keyLine{wantedKey + u'=' + value, profile.lineEnd};
    // The end of the first section of that name: after its last line that is not blank.
    qsizetype sectionLine = -1;
    // Index just after the section's last line that is not blank. For [A], x=1, a blank line and
    // [B] it ends at 2, so the new key goes before the blank line.
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(lines[i].text);
        if (p.kind == Kind::Section) {
            if (sectionLine >= 0)
                break;
            if (sameName(p.name, wantedSection)) {
                sectionLine = i;
                insertAt = i + 1;
            }
        } else if (sectionLine >= 0 && p.kind != Kind::Blank) {
            insertAt = i + 1;
        }
    }
    if (sectionLine >= 0) {
        // A last line without an end would run together with the key: "x=1" and "y=2" would become
        // "x=1y=2".
        if (lines[insertAt - 1].end.isEmpty())
            lines[insertAt - 1].end = profile.lineEnd;
        lines.insert(insertAt, keyLine);
    } else {
        if (!lines.isEmpty()) {
            if (lines.back().end.isEmpty())
                lines.back().end = profile.lineEnd;
            if (parseLine(lines.back().text).kind != Kind::Blank)
                lines.append(Line{QString(), profile.lineEnd});
        }
        lines.append(Line{u'[' + wantedSection + u']', profile.lineEnd});
        lines.append(keyLine);
    }
    return save(profile, windowsPath);
}

// Gathers from all sections of that name. A key repeated in other case is listed once, in its
// first spelling.
QStringList privateProfileKeys(const QString& section, const QString& windowsPath) {
    QStringList keys;
    const std::optional<Profile> profile = load(windowsPath);
    if (!profile)
        return keys;
    const QString wantedSection = trimBlanks(section).toString();
    bool inSection = false;
    for (const Line& line : profile->lines) {
        const Parsed p = parseLine(line.text);
        if (p.kind == Kind::Section)
            inSection = sameName(p.name, wantedSection);
        else if (inSection && p.kind == Kind::Key && !keys.contains(p.name, Qt::CaseInsensitive))
            keys.append(p.name);
    }
    return keys;
}

} // namespace platform
