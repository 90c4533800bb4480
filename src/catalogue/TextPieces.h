#pragma once

// The receiver of a stored text handed over piece by piece, in order: the lists write their
// stored text through it, so a list file can be encoded straight from the records without the
// whole text being built first.
//
// It receives either into any function of a QStringView (a string being built, a test) or
// straight into an own-file encoder. Into the encoder, one-byte texts and the number fields go
// as bytes, without a UTF-16 copy or a string per field: writing a list file of 200,000 records
// then costs little more than its bytes.

#include "platform/TextCodec.h"

#include <QChar>
#include <QStringView>

#include <functional>
#include <type_traits>

namespace catalogue {

class TextPieces {
public:
    using Receiver = std::function<void(QStringView)>;

    // Any function of a QStringView.
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<const F&, QStringView> &&
                                                      !std::is_same_v<std::decay_t<F>, TextPieces>>>
    TextPieces(F&& receiver) : m_receiver(std::forward<F>(receiver)) {}
    // Straight into an encoder.
    explicit TextPieces(platform::OwnFileTextWriter& writer) : m_writer(&writer) {}

    void operator()(QStringView piece) const {
        if (m_writer)
            m_writer->write(piece);
        else
            m_receiver(piece);
    }
    void operator()(QChar c) const {
        if (m_writer)
            m_writer->writeUnit(c.unicode());
        else
            m_receiver(QStringView(&c, 1));
    }
    // Characters below U+0100, one byte each.
    void latin1(const char* chars, qsizetype length) const;

    // The serial and record number fields, as serialField and recordNumberField spell them.
    void serialField(qint64 serial) const;
    void recordNumberField(qint64 number) const;

private:
    Receiver m_receiver;
    platform::OwnFileTextWriter* m_writer = nullptr;
};

} // namespace catalogue
