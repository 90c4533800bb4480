/*
 * Assembles a list file from its layout, either as one string or streamed to disk. Both ways run
 * the text writers first and ask for the final header afterwards, because only then are the
 * lengths known.
 */
#include "catalogue/ListFileWriter.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace catalogue {

QString joinedText(const ListFileLayout& layout) {
    QList<QString> texts;
    QList<qsizetype> lengths;
    for (const auto& write : layout.texts) {
        QString text;
        write([&text](QStringView piece) { text += piece; });
        lengths.append(text.size());
        texts.append(std::move(text));
    }
    QString out = layout.header(lengths);
    qsizetype total = out.size() + layout.trailer.size();
    for (const QString& t : texts)
        total += t.size();
    out.reserve(total);
    for (const QString& t : texts)
        out += t;
    out += layout.trailer;
    return out;
}

bool writeListFile(const QString& path, const ListFileLayout& layout) {
    QList<qsizetype> lengths = layout.knownLengths;
    // Lengths missing from knownLengths become 0, so the header function can index one length per
    // text.
    lengths.resize(layout.texts.size());
    for (int pass = 0; pass < 2; ++pass) {
        const QByteArray placeholder = platform::encodeOwnFile(layout.header(lengths));
        bool headerFits = true;
        const bool written = platform::writeFileStreamed(path, [&](platform::FileOutput& out) {
            if (!out.append(placeholder.constData(), placeholder.size()))
                return false;
            platform::OwnFileTextWriter writer(out);
            for (qsizetype i = 0; i < layout.texts.size(); ++i) {
                const qint64 before = writer.units();
                layout.texts.at(i)(TextPieces(writer));
                lengths[i] = qsizetype(writer.units() - before);
            }
            writer.write(layout.trailer);
            if (!writer.finish())
                return false;
            const QByteArray header = platform::encodeOwnFile(layout.header(lengths));
            // The texts already stand right behind the placeholder, so only a header of the same
            // byte count may be written over it.
            headerFits = header.size() == placeholder.size();
            return headerFits && out.overwrite(0, header.constData(), header.size());
        });
        // Only a header of another width leads to the second pass, which starts with the measured
        // lengths; any other failure ends here.
        if (written || headerFits)
            return written;
    }
    return false;
}

} // namespace catalogue
