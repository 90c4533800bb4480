/*
 * Looks up and edits button records inside one text string, without splitting it into a list.
 * Finding a record yields positions in the text, and both reading and changing work on the piece
 * between those positions, so the other records stay as they were. A folder without a record gets
 * a new one at the end. Changes stay in memory until the text is written out.
 */
#include "panel/ButtonIni.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace panel {

namespace {

constexpr QChar C2(2);
constexpr QChar C8(8);
constexpr QChar C12(12);

} // namespace

std::optional<ButtonIni::Span> ButtonIni::locate(const QString& folder) const {
    const QString key = C2 + folder + C8;
    const qsizetype at = m_text.indexOf(key);
    if (at < 0)
        return std::nullopt;
    Span span;
    // With the text 2 A 8 T 12 5 2 (one character each) the key is 3 long and found at 0: the
    // title starts at 3, the icon at 5 and the end is 6.
    span.titleStart = at + key.size();
    // A record without its character 12 or closing character 2 (a damaged file) still yields
    // its title; the missing parts count as the rest of the text.
    const qsizetype c12 = m_text.indexOf(C12, span.titleStart);
    const qsizetype c2 = m_text.indexOf(C2, span.titleStart);
    // A character 12 after the closing character 2 belongs to a later record, so this one counts
    // as having no icon.
    if (c12 >= 0 && (c2 < 0 || c12 < c2)) {
        span.iconStart = c12 + 1;
        span.end = c2 >= 0 ? c2 : m_text.size();
    } else {
        span.end = c2 >= 0 ? c2 : m_text.size();
    }
    return span;
}

std::optional<ButtonIni::Record> ButtonIni::find(const QString& folder) const {
    const auto span = locate(folder);
    if (!span)
        return std::nullopt;
    Record record;
    const qsizetype titleEnd = span->iconStart >= 0 ? span->iconStart - 1 : span->end;
    record.title = m_text.mid(span->titleStart, titleEnd - span->titleStart);
    if (span->iconStart >= 0)
        record.icon = settings::SettingsStore::numberValue(m_text.mid(span->iconStart, span->end - span->iconStart));
    return record;
}

void ButtonIni::append(const QString& folder, const QString& title, int icon) {
    // The closing character 2 of one record also opens the next, so it is added here for an empty
    // text or an unclosed last record.
    if (!m_text.endsWith(C2))
        m_text += C2;
    m_text += folder + C8 + title + C12 + QString::number(icon) + C2;
}

void ButtonIni::setTitle(const QString& folder, const QString& title) {
    const auto span = locate(folder);
    if (!span) {
        append(folder, title, 0);
        return;
    }
    const qsizetype titleEnd = span->iconStart >= 0 ? span->iconStart - 1 : span->end;
    m_text.replace(span->titleStart, titleEnd - span->titleStart, title);
}

void ButtonIni::setIcon(const QString& folder, int icon) {
    const auto span = locate(folder);
    if (!span) {
        append(folder, folder, icon);
        return;
    }
    if (span->iconStart >= 0)
        m_text.replace(span->iconStart, span->end - span->iconStart, QString::number(icon));
    else
        m_text.insert(span->end, C12 + QString::number(icon));
}

ButtonIni ButtonIni::read(const QString& windowsPath) {
    const auto bytes = platform::readFile(windowsPath);
    if (!bytes)
        return ButtonIni();
    QByteArray head = *bytes;
    const qsizetype nul = head.indexOf('\0');
    if (nul >= 0)
        head.truncate(nul);
    return ButtonIni(platform::decodeOwnFile(head));
}

bool ButtonIni::write(const QString& windowsPath) const {
    QByteArray bytes = platform::encodeOwnFile(m_text);
    bytes.append('\0');
    return platform::writeFile(windowsPath, bytes);
}

} // namespace panel
