/*
 * Both repairs overwrite single characters in place, so the text keeps its length and scanning
 * positions stay valid.
 */
#include "catalogue/OldFormRepair.h"

#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

void replaceFirstTabAfterEachCr(QString& text) {
    qsizetype cr = text.indexOf(CR);
    while (cr >= 0) {
        const qsizetype next = text.indexOf(CR, cr + 1);
        const qsizetype tab = text.indexOf(TAB, cr + 1);
        // A Tab past the next CR belongs to a later record, so this one stays unchanged.
        if (tab >= 0 && (next < 0 || tab < next))
            text[tab] = C2;
        cr = next;
    }
}

void blankCrsBeforeRecordSeparator(QString& text) {
    qsizetype cr = text.indexOf(CR);
    while (cr >= 0) {
        const qsizetype c2 = text.indexOf(C2, cr + 1);
        // With no C2 left, the remaining CRs are kept.
        if (c2 < 0)
            return;
        for (qsizetype i = cr + 1; i < c2; ++i) {
            if (text[i] == CR)
                text[i] = u' ';
        }
        cr = text.indexOf(CR, c2 + 1);
    }
}

} // namespace catalogue
