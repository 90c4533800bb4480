/*
 * Judges a saved copy by splitting both pages into attribute values and the bytes between them.
 * checkSavedCopy first takes the base tag out of the source and the srcset attributes out of both
 * pages, then valuesOf lists the values with their byte positions and outsideOf cuts out the rest.
 * Only when the rest agrees are the values paired by position, and fileNamed looks up on disk what
 * the image references among them name. The srcset candidates are judged last, on their own,
 * because a copy may lack them.
 */
#include "SavedCopyChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

namespace pageops::test {

namespace {

// A value is kept with its position so that outsideOf can cut the page around it. For a url()
// entry the quotes lie outside start and end, so they belong to the bytes that must not change.
struct Value {
    QByteArray tag;
    QByteArray attribute;
    QByteArray written;  // without quotes
    qsizetype start = 0; // first byte of the value, its quote included
    qsizetype end = 0;   // just after it
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The url() values in page[from, to): CSS of a style attribute or a <style> block.
void addCssUrls(const QByteArray& page, const QByteArray& lower, qsizetype from, qsizetype to, const QByteArray& tag,
                QList<Value>* out) {
    qsizetype at = from;
    // Positions found in lower hold for page too, since lowering the case of a byte array keeps
    // its length.
    for (;;) {
        // Searched within the range only: a page has many style attributes.
        const qsizetype found = QByteArrayView(lower.constData() + at, to - at).indexOf("url(");
        if (found < 0)
            return;
        at += found;
        qsizetype p = at + 4;
        while (p < to && isSpace(page[p]))
            ++p;
        char quote = 0;
        if (p < to && (page[p] == '"' || page[p] == '\'')) {
            quote = page[p];
            ++p;
        }
        qsizetype q = p;
        // A quoted value runs to the same quote and may hold spaces or ")"; an unquoted one ends
        // at either. Both stop at `to`, so a url( left open cannot run past its attribute or
        // block.
        while (q < to && (quote ? page[q] != quote : page[q] != ')' && !isSpace(page[q])))
            ++q;
        out->append(Value{tag, "url", page.mid(p, q - p), p, q});
        // The search goes on from the end of this value, which lies beyond its "url(", so each
        // round moves forward.
        at = q;
    }
}

// Every attribute value of every tag, in page order, with the url() values of style attributes
// and <style> blocks in place of the CSS around them. Comments are passed over.
QList<Value> valuesOf(const QByteArray& page) {
    QList<Value> out;
    qsizetype i = 0;
    const qsizetype n = page.size();
    const QByteArray lower = page.toLower();
    while ((i = page.indexOf('<', i)) >= 0) {
        // Markup inside a comment yields no values, so it counts as bytes that must stay
        // identical. A comment left open takes the rest of the page.
        if (page.mid(i, 4) == "<!--") {
            const qsizetype close = page.indexOf("-->", i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        // End tags, a doctype and a bare "<" in text have no letter here and hold no values.
        if (i + 1 >= n || !isLetter(page[i + 1])) {
            ++i;
            continue;
        }
        qsizetype p = i + 1;
        while (p < n && !isSpace(page[p]) && page[p] != '>' && page[p] != '/')
            ++p;
        const QByteArray tag = page.mid(i + 1, p - i - 1).toLower();
        for (;;) {
            // A slash between attributes is skipped like a space, which also steps over the one in
            // "/>".
            while (p < n && (isSpace(page[p]) || page[p] == '/'))
                ++p;
            if (p >= n || page[p] == '>')
                break;
            const qsizetype nameStart = p;
            while (p < n && !isSpace(page[p]) && page[p] != '=' && page[p] != '>')
                ++p;
            const QByteArray name = page.mid(nameStart, p - nameStart).toLower();
            qsizetype q = p;
            while (q < n && isSpace(page[q]))
                ++q;
            // An attribute without "=", such as "checked", yields no value and stays in the bytes
            // between. p is already past its name, so the loop moves on.
            if (q >= n || page[q] != '=')
                continue;
            ++q;
            while (q < n && isSpace(page[q]))
                ++q;
            Value v{tag, name, {}, q, q};
            if (q < n && (page[q] == '"' || page[q] == '\'')) {
                const qsizetype close = page.indexOf(page[q], q + 1);
                // A quote left open takes the rest of the page as its value.
                v.end = close < 0 ? n : close + 1;
                v.written = page.mid(q + 1, (close < 0 ? n : close) - q - 1);
            } else {
                qsizetype e = q;
                while (e < n && !isSpace(page[e]) && page[e] != '>')
                    ++e;
                // In <img src=a.gif/> the slash belongs to the tag, so the value is "a.gif". A
                // value that is just "/" keeps it, as e > q + 1 fails there.
                if (e > q + 1 && page[e - 1] == '/' && (e == n || page[e] == '>'))
                    --e;
                v.end = e;
                v.written = page.mid(q, e - q);
            }
            if (name == "style")
                addCssUrls(page, lower, v.start, v.end, tag, &out);
            else
                out.append(v);
            p = v.end;
        }
        i = p;
        // The content of a style block is read as CSS up to its end tag, and i jumps there so that
        // a "<" inside is not taken for a tag.
        if (tag == "style") {
            const qsizetype close = lower.indexOf("</style", i);
            const qsizetype end = close < 0 ? n : close;
            addCssUrls(page, lower, i, end, tag, &out);
            i = end;
        }
    }
    return out;
}

// The page without its srcset attributes (a save may drop one), and their values in order.
QByteArray withoutSrcsets(const QByteArray& page, QList<QByteArray>* srcsets) {
    // The space before the name goes with the attribute, so a page that lost its srcset and one
    // that kept it leave the same bytes. As that space is required, data-srcset does not match.
    static const QRegularExpression srcset(
        QStringLiteral("[ \\t\\r\\n]+srcset[ \\t]*=[ \\t]*(\"[^\"]*\"|'[^']*'|[^ \\t\\r\\n>]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character and back, so pages in other encodings come through
    // unchanged.
    const QString text = QString::fromLatin1(page);
    QString out;
    qsizetype from = 0;
    auto it = srcset.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        QString value = m.captured(1);
        if (value.startsWith(u'"') || value.startsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        srcsets->append(value.toLatin1());
        from = m.capturedEnd();
    }
    out += text.mid(from);
    return out.toLatin1();
}

// Takes the first word of each comma-separated part: "i1.png 1x, i2.png 2x" gives i1.png and
// i2.png.
QList<QByteArray> candidatesOf(const QList<QByteArray>& srcsets) {
    QList<QByteArray> out;
    for (const QByteArray& set : srcsets) {
        for (const QByteArray& part : set.split(',')) {
            const QByteArray url = part.trimmed().split(' ').value(0);
            if (!url.isEmpty())
                out.append(url);
        }
    }
    return out;
}

// The bytes between the values, which a save must not change.
QList<QByteArray> outsideOf(const QByteArray& page, const QList<Value>& values) {
    QList<QByteArray> out;
    qsizetype from = 0;
    for (const Value& v : values) {
        out.append(page.mid(from, v.start - from));
        from = v.end;
    }
    out.append(page.mid(from));
    return out;
}

// Returns the page unchanged when it finds no such tag, so the caller can tell from the size
// whether one was removed.
QByteArray withoutBaseTag(const QByteArray& page) {
    const qsizetype at = page.toLower().indexOf("<base href");
    if (at < 0)
        return page;
    const qsizetype close = page.indexOf('>', at);
    return close < 0 ? page : page.left(at) + page.mid(close + 1);
}

// Picks the values that are counted. Links to pages, scripts and stylesheets are passed over,
// whether changed or not; an <a> counts when its path, the query cut off, ends like a picture:
// "big.jpg?x=1" does.
bool isImageReference(const Value& v) {
    if (v.attribute == "src" && (v.tag == "img" || v.tag == "input"))
        return true;
    if (v.attribute == "background" || v.attribute == "url")
        return true;
    if (v.attribute == "href" && v.tag == "link") {
        const QByteArray lower = v.written.toLower();
        return lower.endsWith(".ico") || lower.endsWith(".png") || lower.endsWith(".svg") || lower.endsWith(".gif");
    }
    if (v.attribute == "href" && v.tag == "a") {
        static const QList<QByteArray> exts{".gif", ".jpg", ".jpeg", ".png", ".webp", ".svg", ".bmp", ".ico"};
        QByteArray lower = v.written.toLower();
        const qsizetype cut = lower.indexOf('?');
        if (cut >= 0)
            lower.truncate(cut);
        for (const QByteArray& e : exts) {
            if (lower.endsWith(e))
                return true;
        }
    }
    return false;
}

QString decodeEntities(QString s) {
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    return s;
}

// The file a value names from `folder`, or empty: a relative reference with its query and
// fragment cut, "\" read as "/", %-escapes decoded when the name as written is not there.
QString fileNamed(const QByteArray& written, const QString& folder) {
    QString value = decodeEntities(QString::fromUtf8(written)).trimmed();
    value.replace(u'\\', u'/');
    for (QChar c : {u'#', u'?'}) {
        const qsizetype at = value.indexOf(c);
        if (at >= 0)
            value.truncate(at);
    }
    // A bare fragment or query is empty by now. A leading slash or a colon (http:, mailto:, a
    // drive letter) means the value is not relative to the folder.
    if (value.isEmpty() || value.startsWith(u'/') || value.contains(u':'))
        return QString();
    // The name as written goes first, so a file really called "a%20b.gif" is found before "a
    // b.gif".
    for (const QString& candidate : {value, QUrl::fromPercentEncoding(value.toUtf8())}) {
        // Each part as written, else in another letter case: the disk is case-sensitive, the
        // disks the pages were saved on were not.
        QString path = folder;
        const QStringList parts = QDir::cleanPath(candidate).split(u'/');
        for (qsizetype i = 0; i < parts.size() && !path.isEmpty(); ++i) {
            const QString& part = parts[i];
            // cleanPath has already folded inner dots, so ".." is met here at the front, where it
            // climbs out of the folder.
            if (part == QLatin1String("..") || part == QLatin1String(".")) {
                path = QDir::cleanPath(path + u'/' + part);
                continue;
            }
            const bool last = i + 1 == parts.size();
            const QDir dir(path);
            QString found;
            if (QFileInfo(dir.filePath(part)).exists()) {
                found = part;
            } else {
                for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                    if (name.compare(part, Qt::CaseInsensitive) == 0)
                        found = name;
                }
            }
            // The last part must be a file and the earlier ones must not be. For "img/p.gif", img
            // passes as a folder and p.gif as a file; "../b/" ends on a folder and yields nothing.
            // An empty path ends the loop.
            path = found.isEmpty() || QFileInfo(dir.filePath(found)).isFile() != last ? QString() : dir.filePath(found);
        }
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

void CopyFigures::add(const CopyFigures& other) {
    copied += other.copied;
    left += other.left;
    dangling += other.dangling;
    pages += other.pages;
    faults += other.faults;
}

CopyFigures checkSavedCopy(const QByteArray& sourceBytes, const QString& sourceFolder, const QByteArray& copyBytes,
                           const QString& copyFolder) {
    CopyFigures f;
    f.pages = 1;
    QList<QByteArray> setsBefore;
    QList<QByteArray> setsAfter;
    // Only the source loses its base tag. A copy that still has one then differs in the bytes
    // between the values.
    const QByteArray unbased = withoutBaseTag(sourceBytes);
    const bool hadBase = unbased.size() != sourceBytes.size();
    const QByteArray source = withoutSrcsets(unbased, &setsBefore);
    const QByteArray copy = withoutSrcsets(copyBytes, &setsAfter);
    const QList<Value> before = valuesOf(source);
    const QList<Value> after = valuesOf(copy);
    const QList<QByteArray> outsideBefore = outsideOf(source, before);
    const QList<QByteArray> outsideAfter = outsideOf(copy, after);
    // Without equal pieces the values cannot be paired, so the page gets one fault and one
    // dangling count, and its references are not judged.
    if (outsideBefore != outsideAfter) {
        qsizetype at = 0;
        while (at < outsideBefore.size() && at < outsideAfter.size() && outsideBefore[at] == outsideAfter[at])
            ++at;
        // at is the first piece that differs; the piece before it shows the place. value() gives
        // an empty array for an index out of range, so at = 0 and a list that ended early need no
        // special case.
        f.faults.append(QStringLiteral("bytes outside the values differ after ") +
                        QString::fromLatin1(outsideBefore.value(at - 1).right(60)) + QStringLiteral(": ") +
                        QString::fromLatin1(outsideBefore.value(at).left(60)) + QStringLiteral(" | ") +
                        QString::fromLatin1(outsideAfter.value(at).left(60)));
        ++f.dangling;
        return f;
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
        const Value& was = before[i];
        const Value& is = after[i];
        if (!isImageReference(was))
            continue;
        const QString original = fileNamed(was.written, sourceFolder);
        // An unchanged value is wrong only if it named a file from the source folder and names
        // none from the copy's. One that already led nowhere counts as left.
        if (was.written == is.written) {
            if (!original.isEmpty() && fileNamed(is.written, copyFolder).isEmpty()) {
                ++f.dangling;
                f.faults.append(QStringLiteral("left, names nothing beside the copy: ") +
                                QString::fromUtf8(was.written));
            } else {
                ++f.left;
            }
            continue;
        }
        // With the base tag gone, its values may be written out in full; such an address is
        // accepted as left without a look at the disk.
        if (hadBase && (is.written.startsWith("http://") || is.written.startsWith("https://"))) {
            ++f.left;
            continue;
        }
        const QString named = fileNamed(is.written, copyFolder);
        // A rewritten value must name a file directly in the copy's folder, with the bytes of the
        // original. Changing a value that named no file in the source is a fault as well. The "/x"
        // makes both folder paths come out of QFileInfo::path() in the same form.
        if (named.isEmpty() || QFileInfo(named).path() != QFileInfo(copyFolder + QStringLiteral("/x")).path() ||
            (!original.isEmpty() && contentOf(named) != contentOf(original)) || original.isEmpty()) {
            ++f.dangling;
            f.faults.append(QStringLiteral("rewritten wrongly: ") + QString::fromUtf8(was.written) +
                            QStringLiteral(" -> ") + QString::fromUtf8(is.written));
        } else {
            ++f.copied;
        }
    }
    // A srcset of the copy offers copies beside it or the source's own candidates.
    const QList<QByteArray> offered = candidatesOf(setsBefore);
    // Walks the copy's candidates only, so a srcset the save dropped adds nothing to the figures.
    for (const QByteArray& url : candidatesOf(setsAfter)) {
        // A source candidate may stay if it named no file there, such as a web address, or if it
        // also names one from the copy's folder. Anything else must be a plain file name found
        // beside the copy.
        if (offered.contains(url) &&
            (fileNamed(url, sourceFolder).isEmpty() || !fileNamed(url, copyFolder).isEmpty())) {
            ++f.left;
        } else if (!fileNamed(url, copyFolder).isEmpty() && !url.contains('/')) {
            ++f.copied;
        } else {
            ++f.dangling;
            f.faults.append(QStringLiteral("srcset names nothing beside the copy: ") + QString::fromUtf8(url));
        }
    }
    return f;
}

} // namespace pageops::test
