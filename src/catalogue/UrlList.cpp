#include "catalogue/UrlList.h"

#include "catalogue/FirstIndex.h"
#include "catalogue/RecordFields.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

void UrlList::indexRecord(int index) {
    const UrlRecord& r = m_records.at(index);
    // A stale key's entry is replaced when the key is found again.
    insertFirst(m_byAddress.first, r.address, index);
    insertFirst(m_byTitle.first, r.title, index);
    insertFirst(m_byNumber, r.number, index);
}

int UrlList::firstOf(TextIndex& index, const QString& key, QString UrlRecord::*field) const {
    if (!index.stale.isEmpty() && index.stale.contains(key)) {
        for (int i = 0; i < m_records.size() && !index.stale.isEmpty(); ++i) {
            const QString& k = m_records.at(i).*field;
            if (index.stale.remove(k))
                index.first.insert(k, i);
        }
        index.stale.clear(); // keys no record holds any more
    }
    return index.first.value(key, -1);
}

void UrlList::changeKey(TextIndex& index, int record, const QString& old, const QString& key) {
    // The record was the first holder of its old key: the next holder is found when asked for.
    const auto it = index.first.constFind(old);
    if (it != index.first.cend() && it.value() == record) {
        index.first.erase(it);
        index.stale.insert(old);
    }
    const auto current = index.first.constFind(key);
    if (current == index.first.cend() || current.value() > record)
        index.first.insert(key, record);
}

int UrlList::append(const QString& title, const QString& address, QChar firstMark) {
    UrlRecord r;
    r.title = title;
    r.address = address;
    r.number = m_records.isEmpty() ? 1 : m_records.last().number + 1;
    r.firstMark = firstMark;
    r.secondMark = u'1';
    r.origin = u' ';
    appendRecord(r);
    m_changed = true;
    return size() - 1;
}

void UrlList::appendRecord(const UrlRecord& record) {
    m_records.append(record);
    indexRecord(size() - 1);
}

void UrlList::setTitle(int index, const QString& title) {
    const QString old = m_records[index].title;
    if (old == title)
        return;
    m_records[index].title = title;
    changeKey(m_byTitle, index, old, title);
    m_changed = true;
}

void UrlList::setAddress(int index, const QString& address) {
    const QString old = m_records[index].address;
    if (old == address)
        return;
    m_records[index].address = address;
    changeKey(m_byAddress, index, old, address);
    m_changed = true;
}

void UrlList::setMarks(int index, QChar firstMark, QChar secondMark) {
    m_records[index].firstMark = firstMark;
    m_records[index].secondMark = secondMark;
}

void UrlList::setOrigin(int index, QChar origin) {
    m_records[index].origin = origin;
    m_changed = true;
}

void UrlList::resetMarks() {
    for (UrlRecord& r : m_records) {
        r.firstMark = u' ';
        r.secondMark = u' ';
    }
}

void UrlList::clear() {
    m_records.clear();
    m_byAddress = {};
    m_byTitle = {};
    m_byNumber.clear();
}

QString UrlList::text() const {
    qsizetype length = 2;
    for (const UrlRecord& r : m_records)
        length += r.title.size() + r.address.size() + 10;
    QString out;
    out.reserve(length + 16);
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void UrlList::writeText(const TextPieces& write) const {
    const QStringView cr(&CR, 1), c2(&C2, 1);
    for (const UrlRecord& r : m_records) {
        const QString fields = C8 + recordNumberField(r.number) + r.firstMark + r.secondMark + r.origin;
        write(cr);
        write(r.title);
        write(c2);
        write(r.address);
        write(fields);
    }
    const QChar end[] = {CR, NUL};
    write(QStringView(end, 2));
}

std::optional<UrlList> UrlList::fromText(const QString& text) {
    UrlList list;
    qsizetype end = text.indexOf(NUL);
    if (end < 0)
        end = text.size();
    QStringView body = QStringView(text).left(end);
    if (body.isEmpty())
        return list;
    if (body.front() != CR || body.back() != CR)
        return std::nullopt;
    qsizetype start = 1; // just after the record's CR
    while (start < body.size()) {
        const qsizetype next = body.indexOf(CR, start);
        const QStringView record = body.mid(start, next - start);
        const qsizetype c2 = record.indexOf(C2);
        const qsizetype c8 = record.lastIndexOf(C8);
        if (c2 < 0 || c8 < c2 || record.size() - c8 - 1 < 4)
            return std::nullopt;
        const QStringView tail = record.mid(c8 + 1);
        const std::optional<qint32> number = parseRecordNumberField(tail.left(tail.size() - 3));
        if (!number)
            return std::nullopt;
        UrlRecord r;
        r.title = record.left(c2).toString();
        r.address = record.mid(c2 + 1, c8 - c2 - 1).toString();
        r.number = *number;
        r.firstMark = tail[tail.size() - 3];
        r.secondMark = tail[tail.size() - 2];
        r.origin = tail[tail.size() - 1];
        list.appendRecord(r);
        start = next + 1;
    }
    return list;
}

} // namespace catalogue
