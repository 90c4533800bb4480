#pragma once

// The fonts the font dialog offers: the screen's font names registered once (up to 400
// distinct names, a vertical-writing form's leading "@" removed, empty names skipped), and
// of them the fixed list of twelve names the dialog shows, in that order.

#include <QSet>
#include <QStringList>

namespace presentation {

class FontRegistry {
public:
    static constexpr int kCapacity = 400;

    // Registers names until the registry holds kCapacity names.
    void registerNames(const QStringList& names);
    bool contains(const QString& name) const { return m_names.contains(name); }
    int size() const { return int(m_order.size()); }

    // The names of the fixed list that are registered, in the fixed list's order.
    QStringList offeredNames() const;
    static const QStringList& fixedNames();

private:
    QSet<QString> m_names;
    QStringList m_order;
};

// The font names of this screen: the installed families, plus each name of the fixed list
// that is not installed but has a font substitution to an installed family (the Japanese
// desktop names such as "ＭＳ Ｐゴシック" that platform::installFontSubstitutions() maps),
// since text in such a name is drawn in that installed font.
QStringList screenFontNames();

} // namespace presentation
