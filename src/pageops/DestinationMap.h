#pragma once

// The destination map of one page: for each image to copy, the name it gets in the destination
// folder. Records keep their order; an image may have been given more than one name (the same
// file referenced from two addresses), and every name is kept so each rewritten reference finds
// its file. text() gives the stored form: { C2 entry C8 name } and a final C2 once the scan ended.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pageops {

class DestinationMap {
public:
    struct Record {
        QString image;
        QString name;
    };

    void add(const QString& image, const QString& name) {
        m_records.append({image, name});
        QStringList& names = m_byImage[image];
        if (!names.contains(name))
            names.append(name);
        m_names.insert(name.toLower(), image);
    }
    void reset() {
        m_records.clear();
        m_byImage.clear();
        m_names.clear();
        m_closed = false;
    }
    void close() { m_closed = true; }

    // The names recorded for an image, first record first; empty when there is none.
    QStringList namesOf(const QString& image) const { return m_byImage.value(image); }
    // True when some other image has already been given this name (compared in lower case).
    bool nameTakenByOther(const QString& name, const QString& image) const {
        auto it = m_names.constFind(name.toLower());
        return it != m_names.constEnd() && it.value() != image;
    }
    const QList<Record>& records() const { return m_records; }

    QString text() const {
        QString out;
        for (const Record& r : m_records)
            out += QChar(2) + r.image + QChar(8) + r.name;
        if (m_closed)
            out += QChar(2);
        return out;
    }

private:
    QList<Record> m_records;
    QHash<QString, QStringList> m_byImage;
    QHash<QString, QString> m_names; // lower-case name -> first image given it
    bool m_closed = false;
};

} // namespace pageops
