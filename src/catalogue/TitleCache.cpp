#include "catalogue/TitleCache.h"

#include "catalogue/FirstIndex.h"
#include "catalogue/OldFormRepair.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReadAhead.h"

namespace catalogue {

using namespace sep;

std::optional<QString> TitleCache::cachedTitle(const QString& path) const {
    const int index = m_byPath.value(path.toLower(), -1);
    if (index < 0)
        return std::nullopt;
    return m_records.at(index).title;
}

void TitleCache::append(const QString& path, const QString& title) {
    insertFirst(m_byPath, path.toLower(), int(m_records.size()));
    m_records.append(Record{path, title, true});
    ++m_live;
}

void TitleCache::setTitle(const QString& path, const QString& title) {
    const int index = m_byPath.value(path.toLower(), -1);
    if (index < 0)
        append(path, title);
    else
        m_records[index].title = title;
}

void TitleCache::remove(const QString& path) {
    const int index = m_byPath.value(path.toLower(), -1);
    if (index < 0)
        return;
    m_records[index].live = false;
    --m_live;
    m_byPath.remove(path.toLower());
    for (int i = index + 1; i < m_records.size(); ++i) {
        if (m_records.at(i).live && m_records.at(i).path.compare(path, Qt::CaseInsensitive) == 0) {
            m_byPath.insert(path.toLower(), i);
            break;
        }
    }
}

std::optional<QString> TitleCache::takeReadAhead(const QString& path) {
    return m_readAhead ? m_readAhead->take(path) : std::nullopt;
}

void TitleCache::clear() {
    m_records.clear();
    m_byPath.clear();
    m_live = 0;
}

QList<std::pair<QString, QString>> TitleCache::records() const {
    QList<std::pair<QString, QString>> out;
    out.reserve(m_live);
    for (const Record& r : m_records) {
        if (r.live)
            out.append({r.path, r.title});
    }
    return out;
}

QString TitleCache::text() const {
    qsizetype length = 2;
    for (const Record& r : m_records)
        length += r.live ? r.path.size() + r.title.size() + 2 : 0;
    QString out;
    out.reserve(length);
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void TitleCache::writeText(const TextPieces& write) const {
    const QStringView cr(&CR, 1), c2(&C2, 1);
    for (const Record& r : m_records) {
        if (!r.live)
            continue;
        write(cr);
        write(r.path);
        write(c2);
        write(r.title);
    }
    const QChar end[] = {CR, NUL};
    write(QStringView(end, 2));
}

std::optional<TitleCache> TitleCache::fromText(const QString& stored) {
    QString text = stored;
    const qsizetype nul = text.indexOf(NUL);
    if (nul >= 0)
        text.truncate(nul);
    TitleCache cache;
    if (text.isEmpty())
        return cache;
    if (text.front() != CR)
        return std::nullopt;
    if (!text.contains(C2))
        replaceFirstTabAfterEachCr(text);
    blankCrsBeforeRecordSeparator(text);
    const QStringView all(text);
    qsizetype start = 1;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(CR, start);
        if (end < 0)
            end = all.size();
        const QStringView record = all.mid(start, end - start);
        const qsizetype c2 = record.indexOf(C2);
        if (c2 >= 0)
            cache.append(record.left(c2).toString(), record.mid(c2 + 1).toString());
        start = end + 1;
    }
    return cache;
}

} // namespace catalogue
