#pragma once

// The image list of a view folder: C2 { relative-path C2 } for the files with the extensions
// JPG, JPEG, GIF and XBM, in scan order. The paths are packed into one buffer; an index of
// record numbers answers "is this path listed" (the search for C2 + path + C2) in O(1).

#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"

#include <QStringList>

#include <optional>

namespace catalogue {

class ImageList {
public:
    int size() const { return m_paths.size(); }
    bool isEmpty() const { return m_paths.isEmpty(); }
    QString at(int index) const { return m_paths.at(index); }
    // All paths at once (a copy of the whole list: loops over a large list use `at`).
    QStringList paths() const;

    void append(QStringView path);
    // Removes every record with exactly this path, keeping the order of the others. Cost: one
    // pass over the list.
    void removeAll(QStringView path);
    void clear();
    // The first record with exactly this path, or -1.
    int indexOf(QStringView path) const;

    qsizetype textLength() const;
    QString text() const; // an empty list gives a lone C2
    static std::optional<ImageList> fromText(QStringView text);

private:
    PackedTexts m_paths;
    RecordIndex m_index;
};

} // namespace catalogue
