#include "util/CollationKey.h"

#include <QCollator>
#include <QLocale>

namespace util {

namespace {
// Set up exactly as the collator behind compareListBox.
const QCollator& keyCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}
}  // namespace

QCollatorSortKey listBoxSortKey(const QString& text)
{
    return keyCollator().sortKey(text);
}

}  // namespace util
