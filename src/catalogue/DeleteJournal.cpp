/*
 * Writes, reads back and removes the single note file of a running delete. note() turns the view
 * folder and its files into lines of text, read() splits that text into the same parts, and
 * clearFor() goes through read() to learn which folder the note is for. The functions share no
 * state in memory; the file is the only link between them, even across runs.
 */
#include "catalogue/DeleteJournal.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/Texts.h"

namespace catalogue {

namespace {

QString withoutLeadingSeparator(const QString& path) {
    // Drops one "\" at most: "\a\b.htm" becomes "a\b.htm", and "a\b.htm" stays as it is.
    return path.startsWith(u'\\') ? path.mid(1) : path;
}

} // namespace

QString DeleteJournal::fileName(const QString& programFolder) {
    return util::JoinPath(programFolder, QStringLiteral("DELETING.DAT"));
}

bool DeleteJournal::note(const QString& programFolder, const QString& viewFolder, const QStringList& files) {
    QString text = viewFolder + QStringLiteral("\r\n");
    for (const QString& file : files)
        text += withoutLeadingSeparator(file) + QStringLiteral("\r\n");
    return platform::writeFile(fileName(programFolder), platform::encodeOwnFile(text));
}

std::optional<DeleteJournal::Noted> DeleteJournal::read(const QString& programFolder) {
    const std::optional<QByteArray> bytes = platform::readFile(fileName(programFolder));
    if (!bytes)
        return std::nullopt;
    // Skipping empty parts removes the one after the final CR LF, so "V", CR LF, "a.htm", CR LF
    // gives just two lines.
    QStringList lines = platform::decodeOwnFile(*bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    Noted noted;
    noted.viewFolder = lines.takeFirst();
    noted.files = std::move(lines);
    return noted;
}

void DeleteJournal::clearFor(const QString& programFolder, const QString& viewFolder) {
    const QString name = fileName(programFolder);
    if (!util::FileExists(name))
        return;
    const std::optional<Noted> noted = read(programFolder);
    // A note that does not read back names no rows to check: it goes too.
    if (!noted || util::UpperAscii(noted->viewFolder) == util::UpperAscii(viewFolder))
        platform::deleteFile(name);
}

} // namespace catalogue
