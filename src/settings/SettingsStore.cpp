#include "settings/SettingsStore.h"

#include "platform/PrivateProfile.h"
#include "settings/SettingKeys.h"
#include "util/Texts.h"

#include <cmath>
#include <limits>

namespace settings {

SettingsStore::SettingsStore(const QString& iniWindowsPath) : m_file(iniWindowsPath) {}

void SettingsStore::setFile(const QString& iniWindowsPath) {
    m_file = iniWindowsPath;
}

QString SettingsStore::readText(const QString& key, const QString& defaultText) const {
    // The profile functions trim the value; a value of blanks alone counts as empty, as the
    // original read of an unterminated all-blank buffer did.
    const QString value = platform::getPrivateProfileString(keys::Section, key, QString(), m_file);
    if (value.trimmed().isEmpty())
        return defaultText;
    return value;
}

qint32 SettingsStore::readNumber(const QString& key, qint32 defaultNumber) const {
    const QString value = readText(key);
    if (value.isEmpty())
        return defaultNumber;
    return numberValue(value);
}

bool SettingsStore::readSwitch(const QString& key) const {
    return readText(key).toUpper() == QStringLiteral("ON");
}

quint32 SettingsStore::readColour(const QString& key, quint32 defaultColour) const {
    return quint32(readNumber(key, qint32(defaultColour)));
}

void SettingsStore::writeText(const QString& key, const QString& text) {
    write(keys::Section, key, text);
}

void SettingsStore::writeNumber(const QString& key, qint32 n) {
    write(keys::Section, key, numberText(n));
}

void SettingsStore::writeSwitch(const QString& key, bool on) {
    write(keys::Section, key, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void SettingsStore::write(const QString& section, const QString& key, const QString& text) {
    if (m_file.isEmpty())
        return;
    platform::writePrivateProfileString(section, key, text, m_file);
}

QString SettingsStore::numberText(qint32 n) {
    return n >= 0 ? u' ' + QString::number(n) : QString::number(n);
}

qint32 SettingsStore::numberValue(const QString& text) {
    const double v = std::round(util::Val(text));
    // Values outside 32 bits wrap as a stored colour would (0x80000000 + index written as an
    // unsigned number still reads back as the same bits).
    if (v >= 2147483648.0 && v <= 4294967295.0)
        return qint32(quint32(v));
    if (v > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (v < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

} // namespace settings
