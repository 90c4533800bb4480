#pragma once

// The image list of a view folder: C2 { relative-path C2 } for the files with the extensions
// JPG, JPEG, GIF and XBM, in scan order. A hash index answers "is this path listed" (the
// search for C2 + path + C2) in O(1).

#include "catalogue/TextPieces.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace catalogue {

class ImageList {
public:
    int size() const { return int(m_paths.size()); }
    bool isEmpty() const { return m_paths.isEmpty(); }
    const QString& at(int index) const { return m_paths.at(index); }
    const QStringList& paths() const { return m_paths; }

    void append(const QString& path);
    void clear();
    int indexOf(const QString& path) const { return m_index.value(path, -1); }

    QString text() const; // an empty list gives a lone C2
    // The stored text in pieces, as text() joins them.
    void writeText(const TextPieces& write) const;
    static std::optional<ImageList> fromText(const QString& text);

private:
    QStringList m_paths;
    QHash<QString, int> m_index;
};

} // namespace catalogue
