/*
 * Keeps the list of noted paths in step with the note file on disk. note() adds a path and
 * rewrites the whole file from the list, clear() empties both, and removeLeftovers() works from
 * the file alone, since the list of the run that wrote it is gone.
 */
#include "pageops/TemporaryPageNote.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <algorithm>

namespace pageops {

QString TemporaryPageNote::fileName(const QString& programFolder) {
    return util::JoinPath(programFolder, QStringLiteral("SAVETEMP.DAT"));
}

bool TemporaryPageNote::isTemporaryPageName(const QString& name) {
    const QString upper = name.toUpper();
    if (upper == QLatin1String("TEMP.HTM"))
        return true;
    if (!upper.startsWith(QLatin1String("TEMP_")) || !upper.endsWith(QLatin1String(".HTM")))
        return false;
    // "TEMP_" takes 5 characters and ".HTM" 4, together 9: "TEMP_01.HTM" has 11, which leaves the
    // 2 characters "01". "TEMP_.HTM" leaves none and is refused.
    const QStringView digits = QStringView(upper).mid(5, upper.size() - 9);
    return !digits.isEmpty() &&
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool TemporaryPageNote::note(const QString& programFolder, const QString& path) {
    if (m_noted.contains(path, Qt::CaseInsensitive))
        return true;
    m_noted.append(path);
    const QString text = m_noted.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (platform::writeFile(fileName(programFolder), platform::encodeOwnFile(text)))
        return true;
    // Keeps the list equal to the last note written. If the path stayed, the next call for it
    // would return true without a note on disk.
    m_noted.removeLast();
    return false;
}

void TemporaryPageNote::clear(const QString& programFolder) {
    if (m_noted.isEmpty())
        return;
    m_noted.clear();
    platform::deleteFile(fileName(programFolder));
}

int TemporaryPageNote::removeLeftovers(const QString& programFolder) {
    const QString note = fileName(programFolder);
    const std::optional<QByteArray> bytes = platform::readFile(note);
    if (!bytes)
        return 0;
    int removed = 0;
    for (const QString& line : platform::decodeOwnFile(*bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Only a temporary page name: a damaged note never deletes a page.
        if (isTemporaryPageName(util::FileNameOf(line)) && util::FileExists(line) && platform::deleteFile(line))
            ++removed;
    }
    platform::deleteFile(note);
    return removed;
}

} // namespace pageops
