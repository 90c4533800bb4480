#pragma once

// Titles of the view folder's pages: the text of a page's <title> element with the program's
// clean-up rules, remembered in the title cache so each file is read at most once per view
// folder.
//
// Only the first 8192 bytes of a page are read. They are decoded with the page's own encoding
// (byte-order mark, declared charset, UTF-8 when valid, else Windows-31J), so Shift_JIS and
// UTF-8 titles read correctly; bytes that do not decode become U+FFFD in the title.

#include <QByteArray>
#include <QString>

#include <optional>

namespace catalogue {

struct FolderState;
class TitleCache;

inline constexpr qint64 TitleHeadBytes = 8192;
inline constexpr int MaxTitleLength = 512;

// Cached lookup: the cached title; a cached title starting with DEL removes its record and
// gives an empty title (so the next lookup reads the file again); no record: ReadTitle.
// `scanRecord`, when known, is the scan record of the path (it finds a title read ahead faster).
QString TitleOf(const FolderState& folders, TitleCache& cache, const QString& relativePath, int scanRecord = -1);
// Extraction from the file; the result is added to the cache when it has no record for the
// path (an empty title too). A file that cannot be read gives an empty title and no record.
QString ReadTitle(const FolderState& folders, TitleCache& cache, const QString& relativePath, int scanRecord = -1);
// The title of the view-folder file `relativePath` as ReadTitle reads it, without the cache;
// nothing when the file cannot be read. Safe to call on several threads at once.
std::optional<QString> titleOfFile(const FolderState& folders, const QString& relativePath);

// The title of a page's first bytes (decoded, extracted and cleaned).
QString titleOfHead(const QByteArray& head, bool cacheView);
// Which title tags a head is searched for: the bare "<title>" (a browser cache view), or also
// one with attributes ("<title data-rh=\"true\">"), as saved pages write them.
enum class TitleTags { Bare, WithAttributes };
// The raw <title> text of a decoded head, or empty.
QString extractTitle(const QString& head, TitleTags tags = TitleTags::Bare);
// The head without a UTF-8 character cut at its end (the first bytes of a multi-byte character
// with no room left for the rest); any other head is returned as it is.
QByteArray wholeCharactersOf(const QByteArray& head);
// The entities of a title in one pass from left to right: "&quot;" gives an apostrophe, "&amp;",
// "&lt;" and "&gt;" their characters, "&reg;" nothing, and numeric character references
// ("&#233;", "&#xE9;") their character; what a reference gives is not read again, so
// "&amp;lt;" gives "&lt;". Anything else stays as it is.
QString decodeEntities(const QString& title);
// The clean-up rules, in their order, applied to a raw title.
QString cleanTitle(QString title, bool cacheView);

// The address a saved page gives of itself in its first bytes: the "<!-- saved from
// url=(NNNN)…" comment browsers write when saving, else the href of a <link rel="canonical">.
// Only http and https addresses count; "http://" is taken off as the catalogue stores
// addresses. Empty when the page names none.
QString savedPageAddressOfHead(const QByteArray& head);
QString savedPageAddress(const FolderState& folders, const QString& relativePath);

} // namespace catalogue
