#pragma once

// The image list of a view folder: C2 { relative-path C2 } for the files with the extensions
// JPG, JPEG, GIF and XBM, in scan order. The paths are packed into one store; an index of
// record numbers answers "is this path listed" (the search for C2 + path + C2) in O(1).

#include "catalogue/ListGeneration.h"
#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"
#include "catalogue/TextPieces.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace catalogue {

class ImageList {
public:
    int size() const { return int(m_offsets.size()); }
    bool isEmpty() const { return m_offsets.empty(); }
    QString at(int index) const { return m_paths.text(m_offsets[size_t(index)]); }
    // The path where it is kept, without a copy; valid until the list changes.
    QAnyStringView view(int index) const { return m_paths.view(m_offsets[size_t(index)]); }
    // Names this state of the content (ListGeneration.h).
    quint64 generation() const { return m_generation; }
    // All paths at once (a copy of the whole list: loops over a large list use `at`).
    QStringList paths() const;

    void append(QStringView path);
    // Removes every record with exactly this path, keeping the order of the others. Cost: one
    // pass over the list.
    void removeAll(QStringView path);
    void clear();
    // The first record with exactly this path, or -1.
    int indexOf(QStringView path) const;

    // The length of the stored text, without building it (O(1)).
    qsizetype textLength() const { return m_textLength; }
    QString text() const; // an empty list gives a lone C2
    // The stored text in pieces (one per record), as text() joins them.
    void writeText(const TextPieces& write) const;
    static std::optional<ImageList> fromText(QStringView text);

private:
    std::size_t hashOf(quint32 index) const { return m_paths.hash(m_offsets[index]); }
    bool equals(quint32 index, QStringView path) const { return m_paths.equals(m_offsets[index], path); }

    PackedTexts m_paths;
    std::vector<quint32> m_offsets; // of each record's path in m_paths
    RecordIndex m_index;
    qsizetype m_textLength = 1; // an empty list stores as a lone C2
    quint64 m_generation = nextListGeneration();
};

} // namespace catalogue
