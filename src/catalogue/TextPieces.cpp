/*
 * Passes one-byte texts and number fields to the encoder as bytes or, widened to a QString, to the
 * receiver function.
 */
#include "catalogue/TextPieces.h"

#include "catalogue/RecordFields.h"

#include <QString>

namespace catalogue {

void TextPieces::latin1(const char* chars, qsizetype length) const {
    if (m_writer) {
        m_writer->writeLatin1(chars, length);
        return;
    }
    const QString text = QString::fromLatin1(chars, length);
    // The receiver sees a view of this local string, valid only during the call.
    m_receiver(text);
}

// The field is placed against the end of the buffer, so the returned start gives its length.
void TextPieces::serialField(qint64 serial) const {
    char buffer[FieldRoom];
    char* const end = buffer + FieldRoom;
    const char* start = writeSerialField(serial, end);
    latin1(start, end - start);
}

void TextPieces::recordNumberField(qint64 number) const {
    char buffer[FieldRoom];
    char* const end = buffer + FieldRoom;
    const char* start = writeRecordNumberField(number, end);
    latin1(start, end - start);
}

} // namespace catalogue
