#pragma once

// The settings file "Quilb.INI" in the program folder, section "Options", read and written
// through the private-profile functions on every call (no caching), as the typed operations
// every part of the program uses. None reports an error: a file that cannot be written leaves
// the program on its defaults.
//
// Types as stored: text as is; number as the decimal text of a 32-bit integer with a blank
// before non-negative values (" 120", "-1"); flag a number, -1 on and 0 off (any non-zero
// reads as on); switch "ON"/"OFF" (only "ON", upper-cased, is on); colour a number holding
// 0x00BBGGRR or a system colour 0x80000000 + index.
//
// Values up to 254 characters are the original limit. Longer values are kept whole: they are
// written and read back in full, never shortened.

#include <QString>

namespace settings {

class SettingsStore {
public:
    explicit SettingsStore(const QString& iniWindowsPath = QString());
    void setFile(const QString& iniWindowsPath);
    const QString& file() const { return m_file; }

    QString readText(const QString& key, const QString& defaultText = QString()) const;
    qint32 readNumber(const QString& key, qint32 defaultNumber) const;
    bool readFlag(const QString& key, qint32 defaultNumber) const { return readNumber(key, defaultNumber) != 0; }
    bool readSwitch(const QString& key) const;
    quint32 readColour(const QString& key, quint32 defaultColour) const;

    void writeText(const QString& key, const QString& text);
    void writeNumber(const QString& key, qint32 n);
    void writeFlag(const QString& key, bool on) { writeNumber(key, on ? -1 : 0); }
    void writeSwitch(const QString& key, bool on);
    void writeColour(const QString& key, quint32 colour) { writeNumber(key, qint32(colour)); }
    // The general write of the options dialog.
    void write(const QString& section, const QString& key, const QString& text);

    // The number form: a blank before non-negative numbers.
    static QString numberText(qint32 n);
    // Reading a number text: leading blanks ignored, stops where a number cannot continue,
    // rounded to 32 bits; a text that does not start with a number reads 0.
    static qint32 numberValue(const QString& text);

private:
    QString m_file;
};

} // namespace settings
