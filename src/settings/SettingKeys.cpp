#include "settings/SettingKeys.h"

namespace settings::keys {

QString historyStampKey(const QString& indexFileBaseName) {
    return indexFileBaseName + QStringLiteral("Last");
}

ColourDefaults colourDefaults(qint64 displayColourCount) {
    ColourDefaults d;
    if (displayColourCount <= 256) {
        d.titleFore = 0xFFFFFF;
        d.titleBack = 0x808080;
        d.buttonColNo = 5;
    }
    return d;
}

} // namespace settings::keys
