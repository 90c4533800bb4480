/*
 * Works out which of a fixed set of font names the dialog can offer on this screen.
 * screenFontNames gathers the installed families and the fixed names that a substitution covers,
 * registerNames stores them without repeats, and offeredNames then filters the fixed list by what
 * is stored. The set answers whether a name is known; the list keeps the order of arrival and
 * gives the count.
 */
#include "presentation/FontRegistry.h"

#include <QFont>
#include <QFontDatabase>

namespace presentation {

void FontRegistry::registerNames(const QStringList& names) {
    for (QString name : names) {
        if (m_order.size() >= kCapacity)
            return;
        // The "@" goes before the repeat test, so "@Arial" after "Arial" adds nothing.
        if (name.startsWith(u'@'))
            name.remove(0, 1);
        if (name.isEmpty() || m_names.contains(name))
            continue;
        m_names.insert(name);
        m_order.append(name);
    }
}

const QStringList& FontRegistry::fixedNames() {
    static const QStringList names = {
        QStringLiteral("System"),          QStringLiteral("FixedSys"),        QStringLiteral("Terminal"),
        QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック"),   QStringLiteral("ＭＳ Ｐ明朝"),
        QStringLiteral("ＭＳ 明朝"),       QStringLiteral("Arial"),           QStringLiteral("MS Sans Serif"),
        QStringLiteral("Courier"),         QStringLiteral("Times New Roman"), QStringLiteral("MS Serif")};
    return names;
}

QStringList FontRegistry::offeredNames() const {
    QStringList offered;
    for (const QString& name : fixedNames())
        if (m_names.contains(name))
            offered.append(name);
    return offered;
}

QStringList screenFontNames() {
    QStringList names = QFontDatabase::families();
    QSet<QString> installed;
    for (const QString& name : names)
        installed.insert(name.toLower());
    // The substitution table keeps its names case-folded, so the names are looked up by
    // their proper spelling: the fixed list's names are the ones the dialog can offer.
    for (const QString& name : FontRegistry::fixedNames()) {
        if (installed.contains(name.toLower()))
            continue;
        // One installed substitute is enough; leaving the loop keeps the name from being added
        // once per substitute.
        for (const QString& substitute : QFont::substitutes(name)) {
            if (installed.contains(substitute.toLower())) {
                names.append(name);
                break;
            }
        }
    }
    return names;
}

} // namespace presentation
