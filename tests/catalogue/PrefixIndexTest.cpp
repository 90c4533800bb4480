// The prefix index against a plain map of copied keys: the same rows found for every key entered
// and none for keys never entered, however the table grew and whatever rows took a key over.

#include "catalogue/PrefixIndex.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace catalogue;

namespace {

// The owner's side: addresses one after another in one text, keys entered at every "/" and
// for the whole address, with their hashes from one running hash as the level tree makes them.
struct Owner {
    QString text;
    PrefixIndex index;
    QHash<QString, int> model;

    QStringView textAt(quint32 place, qsizetype length) const { return QStringView(text).mid(place, length); }

    void enterAddress(const QString& address, int row, bool takesOver) {
        const auto place = quint32(text.size());
        text += address;
        const QStringView stored = QStringView(text).mid(place, address.size());
        const auto at = [this](quint32 p, qsizetype l) { return textAt(p, l); };
        PrefixHash hash;
        for (qsizetype j = 0; j <= stored.size(); ++j) {
            if (j == stored.size() || stored[j] == u'/') {
                const QStringView key = stored.left(j);
                index.enter(key, hash.result(j), place, row, at, [&](int) { return takesOver; });
                if (!model.contains(key.toString()) || takesOver)
                    model.insert(key.toString(), row);
            }
            if (j < stored.size())
                hash.add(stored[j].unicode());
        }
    }
    int find(QStringView key) const {
        return index.find(key, PrefixHash::of(key), [this](quint32 p, qsizetype l) { return textAt(p, l); });
    }
};

} // namespace

TEST(PrefixIndex, FindsWhatAPlainMapOfTheKeysFinds) {
    struct Case {
        const char* name;
        int addresses;
        bool reserve; // room for all keys from the start, else the table grows as keys come
    };
    const Case cases[] = {{"grown step by step", 3000, false}, {"reserved", 3000, true}, {"a handful", 5, false}};
    const QStringList segments = {QStringLiteral("a"),         QStringLiteral("ab"),    QStringLiteral("dir"),
                                  QStringLiteral("日記"),      QStringLiteral("x.htm"), QStringLiteral("A"),
                                  QStringLiteral("index.htm"), QStringLiteral("")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        if (c.reserve)
            owner.index.reserve(c.addresses * 4, [&](quint32 p, qsizetype l) { return owner.textAt(p, l); });
        std::mt19937 random(7);
        QStringList probes = {QString(), QStringLiteral("nohost"), QStringLiteral("host0/zz")};
        for (int row = 0; row < c.addresses; ++row) {
            QString address = QStringLiteral("host%1").arg(random() % 5);
            const int depth = int(random() % 4);
            for (int d = 0; d < depth; ++d)
                address += u'/' + segments.at(int(random() % segments.size()));
            owner.enterAddress(address, row, random() % 4 == 0);
            probes.append(address);
            probes.append(address + QStringLiteral("/more"));
            probes.append(address.left(address.size() - 1));
        }
        for (const QString& key : probes)
            ASSERT_EQ(owner.find(key), owner.model.value(key, PrefixIndex::None)) << key.toStdString();
        EXPECT_EQ(owner.index.size(), owner.model.size());
    }
}

TEST(PrefixIndex, TheRunningHashEqualsTheHashOfEachBeginning) {
    const QString text = QStringLiteral("www.example.jp/日記/2024/index.htm");
    PrefixHash running;
    for (qsizetype j = 0; j <= text.size(); ++j) {
        EXPECT_EQ(running.result(j), PrefixHash::of(QStringView(text).left(j))) << j;
        if (j < text.size())
            running.add(text[j].unicode());
    }
    EXPECT_NE(PrefixHash::of(u"ab"), PrefixHash::of(u"ba"));
    EXPECT_NE(PrefixHash::of(u""), PrefixHash::of(QStringView(u"\0", 1)));
}
