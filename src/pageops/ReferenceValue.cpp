#include "pageops/ReferenceValue.h"

namespace pageops {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == QChar(0x3000);
}

// The character of an entity beginning at `at` ("&amp;", "&#38;", "&#x26;"), and its length;
// 0 when there is none.
int decodeEntity(const QString& text, qsizetype at, QString* out) {
    const qsizetype semi = text.indexOf(u';', at + 1);
    if (semi < 0 || semi - at > 10)
        return 0;
    const QString name = text.mid(at + 1, semi - at - 1);
    static const struct {
        const char* name;
        char16_t c;
    } named[] = {{"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}, {"lt", u'<'}, {"gt", u'>'}, {"nbsp", 0xA0}};
    for (const auto& n : named) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *out += QChar(n.c);
            return int(semi - at + 1);
        }
    }
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                    : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF) {
            *out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            return int(semi - at + 1);
        }
    }
    return 0;
}

} // namespace

ValueSpan valueSpanAfter(const QString& text, int equalsPosition) {
    ValueSpan span;
    qsizetype i = equalsPosition; // 0-based index just after the "="
    while (i < text.size() && isBlank(text[i]))
        ++i;
    // A ">" directly after the blanks closes the tag, so the attribute has no value and the span
    // stays invalid (start 0).
    if (i >= text.size() || text[i] == u'>')
        return span;
    const QChar first = text[i];
    if (first == u'"' || first == u'\'') {
        const qsizetype close = text.indexOf(first, i + 1);
        // An unclosed quote runs to the end of the tag.
        const qsizetype last = close < 0 ? text.size() : close;
        // The span includes both quotes while the value leaves them out. In src="a.gif" the "=" is
        // character 4, so i is 4, close is 10, start is 5 and end is 12.
        span.start = int(i) + 1;
        span.end = int(close < 0 ? last : last + 1) + 1;
        span.quote = first;
        span.value = text.mid(i + 1, last - i - 1);
        return span;
    }
    qsizetype j = i;
    while (j < text.size() && !isBlank(text[j]) && text[j] != u'>')
        ++j;
    // In src=a.gif/> the slash is dropped, but a value that is only "/" keeps it, since j must lie
    // beyond i + 1. A slash followed by a blank also stays.
    if (j > i + 1 && text[j - 1] == u'/' && (j == text.size() || text[j] == u'>'))
        --j; // the "/" of "/>"
    span.start = int(i) + 1;
    span.end = int(j) + 1;
    span.value = text.mid(i, j - i);
    return span;
}

QString lookupForm(const QString& written, bool cutQuery) {
    QString out;
    out.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written[i];
        if (c == u'&') {
            const int used = decodeEntity(written, i, &out);
            // The loop adds one itself, so only used - 1 is skipped here. When nothing was
            // decoded, the "&" falls through and is kept as an ordinary character.
            if (used > 0) {
                i += used - 1;
                continue;
            }
        }
        if (c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        out += c == u'\\' ? QChar(u'/') : c;
    }
    out = out.trimmed();
    // The cuts come after decoding, so a "#" or "?" written as an entity cuts too. With cutQuery,
    // "a.gif?v=2#x" becomes "a.gif?v=2" and then "a.gif".
    const qsizetype hash = out.indexOf(u'#');
    if (hash >= 0)
        out.truncate(hash);
    if (cutQuery) {
        const qsizetype query = out.indexOf(u'?');
        if (query >= 0)
            out.truncate(query);
    }
    return out;
}

ReferenceKind kindOf(const QString& lookup) {
    if (lookup.isEmpty())
        return ReferenceKind::Empty;
    if (lookup.startsWith(QLatin1String("//")))
        return ReferenceKind::Absolute;
    // A scheme: a letter, then letters, digits, "+", "-" or "." up to a ":". One letter before
    // the ":" is a drive, not a scheme.
    qsizetype i = 0;
    if (lookup[0].isLetter() && lookup[0].unicode() < 128) {
        i = 1;
        while (i < lookup.size() && lookup[i].unicode() < 128 &&
               (lookup[i].isLetterOrNumber() || lookup[i] == u'+' || lookup[i] == u'-' || lookup[i] == u'.'))
            ++i;
        if (i < lookup.size() && lookup[i] == u':' && i >= 2) {
            const QString scheme = lookup.left(i).toLower();
            return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? ReferenceKind::Absolute
                                                                                       : ReferenceKind::Other;
        }
    }
    return ReferenceKind::Local;
}

QString addressWithoutScheme(const QString& lookup) {
    // Handled first because the only ":" here may belong to a port: "//h:80/a.gif" would otherwise
    // lose its host and give "80/a.gif".
    if (lookup.startsWith(QLatin1String("//")))
        return lookup.mid(2);
    qsizetype from = lookup.indexOf(u':') + 1;
    while (from < lookup.size() && lookup[from] == u'/')
        ++from;
    return lookup.mid(from);
}

QString writtenReference(const QString& fileName, QChar quote) {
    QString out;
    for (QChar c : fileName) {
        switch (c.unicode()) {
        case u'%':
            out += QLatin1String("%25");
            break;
        case u'#':
            out += QLatin1String("%23");
            break;
        case u'?':
            out += QLatin1String("%3F");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += quote == u'\'' ? QStringLiteral("\"") : QStringLiteral("&quot;");
            break;
        case u'\'':
            out += quote == u'\'' ? QStringLiteral("&#39;") : QStringLiteral("'");
            break;
        default:
            out += c;
        }
    }
    const QChar q = quote.isNull() ? QChar(u'"') : quote;
    return q + out + q;
}

QString shownValue(const QString& value) {
    // 79 characters plus the ellipsis make exactly 80.
    return value.size() <= 80 ? value : value.left(79) + QChar(0x2026);
}

} // namespace pageops
