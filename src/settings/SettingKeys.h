#pragma once

// Every key of the settings file with its default, in one place. Defaults that depend on the
// display (colour count) or on other windows are computed by the functions below.

#include <QString>

namespace settings::keys {

inline const QString Section = QStringLiteral("Options");

// Folders
inline const QString CacheDir = QStringLiteral("CacheDir");
inline const QString URLdir = QStringLiteral("URLdir");
inline const QString BackupDir = QStringLiteral("BackupDir");
inline const QString ListDir = QStringLiteral("ListDir");
inline const QString TransDir = QStringLiteral("TransDir");
inline const QString DestDir = QStringLiteral("DestDir");
inline const QString IE3_Installed = QStringLiteral("IE3_Installed"); // flag, 0
// Display and behaviour
inline const QString COLOR = QStringLiteral("COLOR");               // switch
inline const QString TopColor = QStringLiteral("TopColor");         // number, 1
inline const QString ReadNewURL = QStringLiteral("ReadNewURL");     // flag, 0
inline const QString UseJPGonly = QStringLiteral("UseJPGonly");     // flag, 0
inline const QString QueryDelete = QStringLiteral("QueryDelete");   // flag, -1
inline const QString TreeDisplay = QStringLiteral("TreeDisplay");   // flag, -1
inline const QString KeiDispH = QStringLiteral("KeiDispH");         // flag, 0
inline const QString KeiDispV = QStringLiteral("KeiDispV");         // flag, -1
inline const QString ListLine3D = QStringLiteral("ListLine3D");     // flag, 0
inline const QString FontName = QStringLiteral("FontName");         // text
inline const QString FontSize = QStringLiteral("FontSize");         // text holding a number
inline const QString FontBold = QStringLiteral("FontBold");         // flag, 0
inline const QString ConsoleWidth = QStringLiteral("ConsoleWidth"); // number, 0
inline const QString ConsoleRight = QStringLiteral("ConsoleRight"); // flag, -1
inline const QString AutoPicList = QStringLiteral("AutoPicList");   // flag, -1
inline const QString PrevInternal = QStringLiteral("PrevInternal"); // flag, -1
inline const QString FixPreview = QStringLiteral("FixPreview");     // flag, 0
inline const QString FindString = QStringLiteral("FindString");     // text
// Window places and sizes (twips)
inline const QString PositionX = QStringLiteral("PositionX");
inline const QString PositionY = QStringLiteral("PositionY");
inline const QString WIDTH = QStringLiteral("WIDTH");
inline const QString HEIGHT = QStringLiteral("HEIGHT");
inline const QString ColWidth0 = QStringLiteral("ColWidth0");
inline const QString ColWidth1 = QStringLiteral("ColWidth1");
inline const QString LastAppend = QStringLiteral("LastAppend");
inline const QString PicViewX = QStringLiteral("PicViewX");
inline const QString PicViewY = QStringLiteral("PicViewY");
inline const QString PicViewWidth = QStringLiteral("PicViewWidth");
inline const QString PicViewHeight = QStringLiteral("PicViewHeight");
inline const QString SaveSizeX = QStringLiteral("SaveSizeX");
inline const QString SaveSizeY = QStringLiteral("SaveSizeY");
inline const QString SavePosX = QStringLiteral("SavePosX");
inline const QString SavePosY = QStringLiteral("SavePosY");
inline const QString SaveSort = QStringLiteral("SaveSort"); // number, 0
inline const QString ButtonColNo = QStringLiteral("ButtonColNo");
// Colours
inline const QString ListButtonCol = QStringLiteral("ListButtonCol");
inline const QString SortButtonCol = QStringLiteral("SortButtonCol");
inline const QString LevelButtonCol = QStringLiteral("LevelButtonCol");
inline const QString PushedLightCol = QStringLiteral("PushedLightCol");
inline const QString TitleForeCol = QStringLiteral("TitleForeCol");
inline const QString TitleBackCol = QStringLiteral("TitleBackCol");
inline const QString ListForeCol = QStringLiteral("ListForeCol");
inline const QString ListBackCol = QStringLiteral("ListBackCol");
inline const QString SelForeCol = QStringLiteral("SelForeCol");
inline const QString SelBackCol = QStringLiteral("SelBackCol");
inline const QString ListHLineCol = QStringLiteral("ListHLineCol");
inline const QString ListVLineCol = QStringLiteral("ListVLineCol");

// The key that stores when a history index file was last read: its name without extension
// followed by "Last".
QString historyStampKey(const QString& indexFileBaseName);

// System colours are stored as 0x80000000 + index.
constexpr quint32 SystemColour = 0x80000000u;
constexpr quint32 SysHighlight = SystemColour + 13;     // COLOR_HIGHLIGHT
constexpr quint32 SysHighlightText = SystemColour + 14; // COLOR_HIGHLIGHTTEXT
constexpr quint32 SysWindowText = SystemColour + 8;     // COLOR_WINDOWTEXT

// Defaults that depend on the display: palette displays have 256 colours or fewer.
struct ColourDefaults {
    quint32 listButton = 0x808000, sortButton = 0xFF0000, levelButton = 0x808000, pushedLight = 0xC0FFFF;
    quint32 titleFore = 0, titleBack = 0xFBF0E1;
    quint32 listFore = 0, listBack = 0xFFFFFF;
    quint32 selFore = SysHighlightText, selBack = SysHighlight;
    quint32 hLine = 0xA0A0A0, vLine = 0xB0B0B0;
    qint32 buttonColNo = 0;
};
ColourDefaults colourDefaults(qint64 displayColourCount);

} // namespace settings::keys
