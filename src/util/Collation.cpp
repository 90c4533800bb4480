#include "util/Collation.h"

#include <QCollator>
#include <QLocale>

namespace util {

namespace {
const QCollator& listBoxCollator()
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
    return listBoxCollator().sortKey(text);
}

int compareListBoxLoose(const QString& a, const QString& b)
{
    const int r = listBoxCollator().compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int compareListBox(const QString& a, const QString& b)
{
    const int loose = compareListBoxLoose(a, b);
    if (loose != 0)
        return loose;
    const int exact = QString::compare(a, b, Qt::CaseSensitive);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

}  // namespace util
