#include "catalogue/ScanLevelTreeSource.h"

#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "util/Paths.h"

namespace catalogue {

QString shownFileName(const FolderState& folders, const QString& relative) {
    if (folders.cacheView)
        return util::FileNameOf(relative);
    return relative.startsWith(u'\\') ? relative.mid(1) : relative;
}

ScanLevelTreeSource::ScanLevelTreeSource(const FolderState& folders, const CatalogueTexts& texts)
    : m_folders(folders), m_texts(texts) {}

void ScanLevelTreeSource::prepare(const SortedList::Entries& entries) const {
    // A list may build an index on its first lookup of a kind: one lookup of each kind here, so
    // that the threads that look up the files only read.
    if (!entries.isEmpty()) {
        (void)m_texts.scan.scanList.indexOfSerial(entries.serialAt(0));
        (void)m_texts.urlList.indexOfNumber(0);
    }
}

LevelTreeSource::File ScanLevelTreeSource::fileOf(qint32 serial) const {
    // Only the scan list and the URL list are looked up, by serial and record number, which
    // nothing changes while the rows are built.
    const ScanList& scan = m_texts.scan.scanList;
    File file;
    const int index = serial < m_folders.nextSerial ? scan.indexOfSerial(serial) : -1;
    if (index < 0)
        return file;
    if (const qint32 number = scan.urlNumberAt(index); number != 0) {
        const UrlList& urls = m_texts.urlList;
        const int record = urls.indexOfNumber(number);
        if (record >= 0) {
            if (urls.origin(record) == u'2') {
                file.skip = true;
                return file;
            }
            file.title = urls.title(record);
        }
    }
    file.found = true;
    file.path = scan.relativePathOfSerial(serial);
    file.name = shownFileName(m_folders, file.path);
    return file;
}

QString ScanLevelTreeSource::titleOfAddress(const QString& address) const {
    const UrlList& urls = m_texts.urlList;
    const int record = urls.indexOfAddress(address);
    return record >= 0 ? urls.title(record) : QString();
}

quint64 ScanLevelTreeSource::dateOf(qint32 serial) const {
    const QList<quint64>& dates = m_texts.scan.fileDates;
    return serial >= 0 && serial < dates.size() ? dates.at(serial) : 0;
}

qint32 ScanLevelTreeSource::groupSerial() const {
    return m_folders.nextSerial;
}

} // namespace catalogue
