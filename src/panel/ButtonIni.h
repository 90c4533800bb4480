#pragma once

// The titles and icon numbers of the destination buttons, kept in "Button.INI" in the program
// folder. The text is character 2 followed by records: folder path, character 8, title,
// character 12, icon number in decimal digits, character 2. A record is found by the exact
// text character 2 + path + character 8, so a path never matches part of another record.
// Records of folders that are no longer destinations stay in the text.
//
// The file holds the text followed by one NUL byte; readers take the bytes up to the first NUL
// (older files may carry the remains of a longer version after it). It is written as UTF-8 and
// read with the Windows-31J fallback of the program's own files.

#include <QString>

#include <optional>

namespace panel {

class ButtonIni {
public:
    struct Record {
        QString title;
        int icon = 0;
    };

    ButtonIni() = default;
    explicit ButtonIni(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }

    // The record of `folder`, or nothing.
    std::optional<Record> find(const QString& folder) const;
    // Replaces the title of the folder's record, or appends a record with icon 0.
    void setTitle(const QString& folder, const QString& title);
    // Replaces the icon number of the folder's record, or appends a record titled with the path.
    void setIcon(const QString& folder, int icon);

    // Reads the file (text up to the first NUL); an empty text when it is missing.
    static ButtonIni read(const QString& windowsPath);
    // Writes the text and one NUL byte in one replacing step. False when the write failed.
    bool write(const QString& windowsPath) const;

private:
    struct Span {
        qsizetype titleStart = -1; // first character of the title
        qsizetype iconStart = -1;  // first character after character 12
        qsizetype end = -1;        // the record's closing character 2 (or the text's end)
    };
    std::optional<Span> locate(const QString& folder) const;
    void append(const QString& folder, const QString& title, int icon);

    QString m_text;
};

} // namespace panel
