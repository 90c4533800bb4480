/*
 * Checks which host folder is chosen for the program from a set of candidate places. The places
 * are passed in as a struct, so no environment variable has to be changed. QUILB_HOME comes first,
 * then the executable's folder if it holds a Quilb.INI, then the data home, and last .local/share
 * in the user's home.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    bool quilbHome;       // QUILB_HOME set
    bool iniBesideExe;    // the executable's folder holds a Quilb.INI
    const char* dataHome; // XDG_DATA_HOME below the temp root; nullptr unset; "rel" relative
    const char* expected; // below the temp root
};

TEST(ProgramFolder, chooses_home_then_portable_install_then_data_home) {
    const Case cases[] = {
        {"QUILB_HOME wins over a portable install", true, true, "data", "home"},
        {"a settings file beside the program keeps a portable install", false, true, "data", "exe"},
        {"a build folder without settings file is never chosen", false, false, "data", "data/quilb"},
        {"without XDG_DATA_HOME the home's .local/share", false, false, nullptr, "user/.local/share/quilb"},
        {"a relative XDG_DATA_HOME is ignored", false, false, "rel", "user/.local/share/quilb"},
    };
    for (const Case& c : cases) {
        // A fresh root for each case keeps one case's Quilb.INI from deciding the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("exe");
        if (c.iniBesideExe) {
            QFile ini(root.path() + "/exe/Quilb.INI");
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        }
        platform::ProgramFolderPlaces places;
        // The trailing slash is deliberate: the expected path is cleaned but the result is not, so
        // the choice itself has to drop it.
        places.quilbHome = c.quilbHome ? root.path() + "/home/" : QString();
        places.executableFolder = root.path() + "/exe";
        if (c.dataHome)
            places.dataHome =
                QString::fromLatin1(c.dataHome) == "rel" ? QString("relative/data") : root.path() + "/" + c.dataHome;
        places.homeFolder = root.path() + "/user";
        EXPECT_EQ(platform::chooseProgramHostFolder(places).toStdString(),
                  QDir::cleanPath(root.path() + "/" + c.expected).toStdString())
            << c.name;
        // This holds even in the case where data/quilb is the folder chosen.
        EXPECT_FALSE(QDir(root.path() + "/data/quilb").exists()) << c.name << ": choosing creates nothing";
    }
}

} // namespace
