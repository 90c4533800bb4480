#pragma once

// The address map of a batch: for each image named by a source address, the name it got in the
// destination folder. Beside the records it keeps how many addresses end in each last part
// ("/" + file name), so the question "does another address end like this one" is one lookup.
// text() gives the stored form: C2 { address C8 name C2 }.

#include <QHash>
#include <QList>
#include <QString>

namespace pageops {

class AddressMap {
public:
    static QString lastPart(const QString& address) { return address.mid(address.lastIndexOf(u'/')); }

    bool contains(const QString& address) const { return m_byAddress.contains(address); }
    QString nameOf(const QString& address) const { return m_byAddress.value(address); }
    // True when an address other than `address` ends with the same last part.
    bool hasOtherWithLastPart(const QString& address) const {
        const int same = m_lastParts.value(lastPart(address));
        return same > (contains(address) ? 1 : 0);
    }
    void add(const QString& address, const QString& name) {
        if (m_byAddress.contains(address))
            return;
        m_byAddress.insert(address, name);
        m_records.append({address, name});
        ++m_lastParts[lastPart(address)];
    }
    void reset() {
        m_byAddress.clear();
        m_records.clear();
        m_lastParts.clear();
    }
    int size() const { return int(m_records.size()); }

    QString text() const {
        QString out(QChar(2));
        for (const auto& r : m_records)
            out += r.first + QChar(8) + r.second + QChar(2);
        return out;
    }

private:
    QHash<QString, QString> m_byAddress;
    QList<std::pair<QString, QString>> m_records;
    QHash<QString, int> m_lastParts;
};

} // namespace pageops
