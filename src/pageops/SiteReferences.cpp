#include "pageops/SiteReferences.h"

#include <QHash>

#include <algorithm>

namespace pageops {

namespace {

using Kind = SiteReference::Kind;

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// The attributes of each tag that name files, and what they name.
struct AttributeKind {
    const char* attribute;
    Kind kind;
};

const QHash<QString, QList<AttributeKind>>& tagTable() {
    static const QHash<QString, QList<AttributeKind>> table{
        {QStringLiteral("a"), {{"href", Kind::Link}}},
        {QStringLiteral("area"), {{"href", Kind::Link}}},
        {QStringLiteral("link"), {{"href", Kind::Link}}},
        {QStringLiteral("frame"), {{"src", Kind::Link}}},
        {QStringLiteral("iframe"), {{"src", Kind::Link}}},
        {QStringLiteral("img"), {{"src", Kind::File}, {"srcset", Kind::File}}},
        {QStringLiteral("input"), {{"src", Kind::File}}},
        {QStringLiteral("embed"), {{"src", Kind::File}}},
        {QStringLiteral("video"), {{"src", Kind::File}, {"poster", Kind::File}}},
        {QStringLiteral("audio"), {{"src", Kind::File}}},
        {QStringLiteral("source"), {{"src", Kind::File}, {"srcset", Kind::File}}},
        {QStringLiteral("track"), {{"src", Kind::File}}},
        {QStringLiteral("script"), {{"src", Kind::File}}},
        {QStringLiteral("object"), {{"data", Kind::File}}},
        {QStringLiteral("body"), {{"background", Kind::File}}},
        {QStringLiteral("table"), {{"background", Kind::File}}},
        {QStringLiteral("td"), {{"background", Kind::File}}},
        {QStringLiteral("th"), {{"background", Kind::File}}},
    };
    return table;
}

struct Attribute {
    QString name; // lower case
    int start = 0;
    int length = 0;
    bool quoted = false;
    bool hasValue = false;
};

// Reads the attributes of the tag whose name ends at `from`; returns the index after its ">".
int readAttributes(const QString& text, int from, QList<Attribute>* out) {
    const int n = int(text.size());
    int i = from;
    while (i < n) {
        while (i < n && (isBlank(text[i]) || text[i] == u'/'))
            ++i;
        if (i >= n)
            return n;
        if (text[i] == u'>')
            return i + 1;
        Attribute a;
        const int nameStart = i;
        while (i < n && !isBlank(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'/')
            ++i;
        a.name = text.mid(nameStart, i - nameStart).toLower();
        if (i == nameStart)
            ++i; // a stray character
        int j = i;
        while (j < n && isBlank(text[j]))
            ++j;
        if (j < n && text[j] == u'=') {
            ++j;
            while (j < n && isBlank(text[j]))
                ++j;
            a.hasValue = true;
            if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
                const QChar quote = text[j];
                const int close = int(text.indexOf(quote, j + 1));
                a.quoted = true;
                a.start = j + 1;
                a.length = (close < 0 ? n : close) - a.start;
                i = close < 0 ? n : close + 1;
            } else {
                int k = j;
                while (k < n && !isBlank(text[k]) && text[k] != u'>')
                    ++k;
                a.start = j;
                a.length = k - j;
                i = k;
            }
        }
        if (!a.name.isEmpty())
            out->append(a);
    }
    return n;
}

void addSrcset(const QString& text, const Attribute& a, QList<SiteReference>* out) {
    // Candidates: a URL, optional descriptors, separated by commas (a URL may hold commas only
    // when it is not the last thing before a blank, which the split below respects).
    const int end = a.start + a.length;
    int i = a.start;
    while (i < end) {
        while (i < end && (isBlank(text[i]) || text[i] == u','))
            ++i;
        const int urlStart = i;
        while (i < end && !isBlank(text[i]))
            ++i;
        int urlEnd = i;
        while (urlEnd > urlStart && text[urlEnd - 1] == u',')
            --urlEnd;
        if (urlEnd > urlStart) {
            SiteReference r;
            r.start = urlStart;
            r.length = urlEnd - urlStart;
            r.written = text.mid(r.start, r.length);
            r.kind = Kind::File;
            r.quoted = a.quoted;
            out->append(r);
        }
        while (i < end && text[i] != u',')
            ++i;
    }
}

} // namespace

QList<SiteReference> cssReferences(const QString& text, int offset, SiteReference::Context context) {
    QList<SiteReference> out;
    const int n = int(text.size());
    int i = 0;
    const auto startsAt = [&](int at, QLatin1String word) {
        return at + word.size() <= n && QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
    };
    bool importPending = false; // an "@import" whose value has not come yet
    while (i < n) {
        const QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const int close = int(text.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            continue;
        }
        if (c == u'@' && startsAt(i, QLatin1String("@import"))) {
            importPending = true;
            i += 7;
            continue;
        }
        if (c == u';' || c == u'{')
            importPending = false;
        if ((c == u'"' || c == u'\'') && importPending) {
            const int close = int(text.indexOf(c, i + 1));
            SiteReference r;
            r.start = offset + i + 1;
            r.length = (close < 0 ? n : close) - (i + 1);
            r.written = text.mid(i + 1, r.length);
            r.kind = Kind::Stylesheet;
            r.context = context;
            r.quoted = true;
            out.append(r);
            importPending = false;
            i = close < 0 ? n : close + 1;
            continue;
        }
        if ((c == u'"' || c == u'\'')) {
            // A string of its own (a content: value): its text is no reference.
            const int close = int(text.indexOf(c, i + 1));
            i = close < 0 ? n : close + 1;
            continue;
        }
        if ((c == u'u' || c == u'U') && startsAt(i, QLatin1String("url(")) &&
            (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'-' || text[i - 1] == u'_'))) {
            int p = i + 4;
            while (p < n && isBlank(text[p]))
                ++p;
            SiteReference r;
            r.kind = importPending ? Kind::Stylesheet : Kind::File;
            r.context = context;
            int close = 0;
            if (p < n && (text[p] == u'"' || text[p] == u'\'')) {
                const int q = int(text.indexOf(text[p], p + 1));
                r.quoted = true;
                r.start = p + 1;
                r.length = (q < 0 ? n : q) - r.start;
                close = q < 0 ? n : int(text.indexOf(u')', q));
            } else {
                int q = p;
                while (q < n && text[q] != u')' && !isBlank(text[q]))
                    ++q;
                r.start = p;
                r.length = q - p;
                close = int(text.indexOf(u')', q));
            }
            r.written = text.mid(r.start, r.length);
            r.start += offset;
            if (r.length > 0)
                out.append(r);
            importPending = false;
            i = close < 0 ? n : close + 1;
            continue;
        }
        ++i;
    }
    return out;
}

QList<SiteReference> htmlReferences(const QString& text, BaseElement* base) {
    QList<SiteReference> out;
    const int n = int(text.size());
    int i = 0;
    QList<Attribute> attributes;
    while (i < n) {
        const int lt = int(text.indexOf(u'<', i));
        if (lt < 0)
            break;
        if (QStringView(text).mid(lt, 4) == u"<!--") {
            const int close = int(text.indexOf(QLatin1String("-->"), lt + 4));
            i = close < 0 ? n : close + 3;
            continue;
        }
        int nameEnd = lt + 1;
        while (nameEnd < n && isNameChar(text[nameEnd]))
            ++nameEnd;
        if (nameEnd == lt + 1 || !text[lt + 1].isLetter()) {
            i = lt + 1;
            continue;
        }
        const QString tag = text.mid(lt + 1, nameEnd - lt - 1).toLower();
        attributes.clear();
        const int after = readAttributes(text, nameEnd, &attributes);

        if (tag == QLatin1String("base") && base && base->start < 0) {
            for (const Attribute& a : attributes) {
                if (a.name == QLatin1String("href") && a.hasValue) {
                    base->start = lt;
                    base->end = after;
                    base->href = text.mid(a.start, a.length);
                }
            }
        }
        const auto kinds = tagTable().constFind(tag);
        bool stylesheet = false;
        if (tag == QLatin1String("link")) {
            for (const Attribute& a : attributes) {
                if (a.name == QLatin1String("rel") && text.mid(a.start, a.length)
                                                          .split(u' ', Qt::SkipEmptyParts)
                                                          .contains(QLatin1String("stylesheet"), Qt::CaseInsensitive))
                    stylesheet = true;
            }
        }
        for (const Attribute& a : attributes) {
            if (!a.hasValue)
                continue;
            if (a.name == QLatin1String("style")) {
                out.append(cssReferences(text.mid(a.start, a.length), a.start, SiteReference::Context::CssInAttribute));
                continue;
            }
            if (kinds == tagTable().cend())
                continue;
            for (const AttributeKind& k : *kinds) {
                if (a.name != QLatin1String(k.attribute))
                    continue;
                if (a.name == QLatin1String("srcset")) {
                    addSrcset(text, a, &out);
                    continue;
                }
                SiteReference r;
                r.start = a.start;
                r.length = a.length;
                r.written = text.mid(a.start, a.length);
                r.kind = stylesheet ? Kind::Stylesheet : k.kind;
                r.quoted = a.quoted;
                out.append(r);
            }
        }
        i = after;
        // The text of a script is not HTML; that of a style block is CSS.
        if (tag == QLatin1String("script") || tag == QLatin1String("style")) {
            const QString close = QStringLiteral("</") + tag;
            const int end = int(text.indexOf(close, i, Qt::CaseInsensitive));
            const int stop = end < 0 ? n : end;
            if (tag == QLatin1String("style"))
                out.append(cssReferences(text.mid(i, stop - i), i));
            i = stop;
        }
    }
    // A style attribute may stand before the tag's other references.
    std::stable_sort(out.begin(), out.end(),
                     [](const SiteReference& a, const SiteReference& b) { return a.start < b.start; });
    return out;
}

} // namespace pageops
