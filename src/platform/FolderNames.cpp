/*
 * Keeps a folder's names as small sorted records whose texts lie packed in two shared buffers, and
 * looks them up by binary search. A listing enters through fromNames, which sorts it and merges
 * spellings that fold alike; later single names go through insert, which applies the same rules.
 * Both build records with record(), and the searches order them with compareKey, so the sort order
 * and compareKey must agree. Records hold offsets, not pointers, so the buffers may move as they
 * grow.
 */
#include "platform/FolderNames.h"

#include <algorithm>

namespace platform {

namespace {

// Plain ASCII without capitals: its folded form is the same text.
bool foldsToItself(const QString& folded, const QByteArray& stored) {
    // "index.htm" passes and is kept once; "Index.htm" fails at its first byte, so its key
    // "index.htm" is kept apart.
    if (folded.size() != stored.size())
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const uchar b = uchar(stored[i]);
        if (b >= 0x80 || (b >= 'A' && b <= 'Z') || folded[i].unicode() != b)
            return false;
    }
    return true;
}

} // namespace

FolderNames::Record FolderNames::record(const QString& folded, const QByteArray& stored, bool plainFile) {
    Record r;
    // The offset is taken before the append, so it marks where this name will start.
    r.storedAt = quint32(m_stored.size());
    r.storedLength = quint8(std::min<qsizetype>(stored.size(), 255));
    m_stored += stored.left(r.storedLength);
    if (foldsToItself(folded, stored)) {
        r.flags |= FoldedIsStored;
    } else {
        r.foldedAt = quint32(m_folded.size());
        r.foldedLength = quint16(std::min<qsizetype>(folded.size(), 0xFFFF));
        m_folded += QStringView(folded).left(r.foldedLength);
    }
    if (!plainFile)
        r.flags |= NotPlainFile;
    return r;
}

int FolderNames::compareKey(const Record& r, QStringView folded) const {
    if (r.flags & FoldedIsStored) {
        // ASCII bytes against UTF-16 code units, in the order QString's comparison gives.
        const uchar* key = reinterpret_cast<const uchar*>(m_stored.constData()) + r.storedAt;
        const qsizetype n = std::min<qsizetype>(r.storedLength, folded.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t a = key[i];
            const char16_t b = folded[i].unicode();
            if (a != b)
                return a < b ? -1 : 1;
        }
        // With a common start the shorter key sorts first: "ab" against "abc" gives -1.
        return r.storedLength == folded.size() ? 0 : (r.storedLength < folded.size() ? -1 : 1);
    }
    return QStringView(m_folded).mid(r.foldedAt, r.foldedLength).compare(folded);
}

FolderNames FolderNames::fromNames(std::vector<Name>&& names) {
    // Names that come in order (a listing sorted by its taker) are taken as they are.
    const auto before = [](const Name& a, const Name& b) {
        // The second criterion puts the smallest stored spelling first in each run of equal keys,
        // which is the one kept below.
        return a.folded != b.folded ? a.folded < b.folded : a.stored < b.stored;
    };
    if (!std::is_sorted(names.begin(), names.end(), before))
        std::sort(names.begin(), names.end(), before);
    FolderNames table;
    table.m_records.reserve(qsizetype(names.size()));
    for (size_t i = 0; i < names.size();) {
        // One record per run: "README" and "Readme" both fold to "readme", so i = 0 and j = 2,
        // "README" is kept and the record is marked Ambiguous.
        size_t j = i + 1;
        bool plain = names[i].plainFile;
        for (; j < names.size() && names[j].folded == names[i].folded; ++j)
            plain = plain && names[j].plainFile;
        Record r = table.record(names[i].folded, names[i].stored, plain);
        if (j - i > 1)
            r.flags |= Ambiguous;
        table.m_records.append(r);
        i = j;
    }
    table.m_stored.squeeze();
    table.m_folded.squeeze();
    return table;
}

qsizetype FolderNames::find(QStringView folded) const {
    const auto it = std::lower_bound(m_records.cbegin(), m_records.cend(), folded,
                                     [this](const Record& r, QStringView key) { return compareKey(r, key) < 0; });
    // lower_bound gives the first key not less than the wanted one, which may be a different name
    // or the end.
    if (it == m_records.cend() || compareKey(*it, folded) != 0)
        return -1;
    return it - m_records.cbegin();
}

QByteArrayView FolderNames::storedAt(qsizetype i) const {
    const Record& r = m_records.at(i);
    // The view points into m_stored and holds until that buffer next changes; the position i
    // likewise shifts with an insert or erase before it.
    return QByteArrayView(m_stored.constData() + r.storedAt, r.storedLength);
}

void FolderNames::insert(const QString& folded, const QByteArray& stored, bool plainFile) {
    const auto it = std::lower_bound(m_records.cbegin(), m_records.cend(), QStringView(folded),
                                     [this](const Record& r, QStringView key) { return compareKey(r, key) < 0; });
    const qsizetype at = it - m_records.cbegin();
    if (at < m_records.size() && compareKey(m_records.at(at), folded) == 0) {
        Record& r = m_records[at];
        if (storedAt(at) != QByteArrayView(stored)) {
            // Replacing the record resets its flags, so an earlier NotPlainFile is saved here and
            // put back with Ambiguous.
            const quint8 kept = r.flags & NotPlainFile;
            if (QByteArrayView(stored) < storedAt(at))
                r = record(folded, stored, true);
            r.flags |= Ambiguous | kept;
        }
        // This also runs for a spelling already present: a name can lose its plain-file mark here
        // but never regain it.
        if (!plainFile)
            r.flags |= NotPlainFile;
        return;
    }
    m_records.insert(at, record(folded, stored, plainFile));
}

} // namespace platform
