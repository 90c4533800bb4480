#pragma once

// A throw-away program folder for the catalogue tests: C: is mapped to a temporary host
// folder, the program folder is C:\prog and the settings file C:\prog\Quilb.INI.

#include "catalogue/CatalogueUi.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace catalogue::test {

class TestProgramFolder {
public:
    TestProgramFolder() {
        platform::resetDriveMap(m_dir.path());
        // Made through Qt, not the platform layer, so the path cache is cleared afterwards.
        QDir().mkpath(host(QStringLiteral("prog")));
        platform::clearPathCache();
        util::setProgramFolder(programFolder());
        settings.setFile(programFolder() + QStringLiteral("\\Quilb.INI"));
    }

    // Host path of a path relative to C:\ (with "/" separators).
    QString host(const QString& relative) const { return m_dir.path() + QStringLiteral("/drive_c/") + relative; }
    QString programFolder() const { return QStringLiteral("C:\\prog"); }

    // Creates missing parent folders and replaces old content; "saved/a.htm" becomes
    // C:\saved\a.htm to the program.
    void writeHostFile(const QString& relative, const QByteArray& bytes) const {
        const QString path = host(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        platform::clearPathCache();
    }
    // An unreadable file and an empty one both give an empty array; hostFileExists tells a missing
    // one apart.
    QByteArray readHostFile(const QString& relative) const {
        QFile f(host(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool hostFileExists(const QString& relative) const { return QFile::exists(host(relative)); }

    settings::SettingsStore settings;

private:
    // Deleted with its contents on destruction, before settings, which is declared earlier.
    QTemporaryDir m_dir;
};

// Records what the catalogue routines show.
class RecordingUi : public CatalogueUi {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    void reportError(const QString& text) override { errors.append(text); }
    void clearStatus() override { status.clear(); }
    void appendStatusLine(const QString& line) override { status.append(line); }
    void setStatusLine(int index, const QString& line) override {
        // Pads up to the index: index 2 on an empty list leaves two null lines before the new one.
        while (status.size() <= index)
            status.append(QString());
        status[index] = line;
        statusHistory.append(line);
    }
    void setWindowEnabled(bool enabled) override { windowEnabled = enabled; }

    QStringList messages;
    QStringList errors;
    QStringList status;
    // Only setStatusLine adds here, so overwritten lines survive, even after clearStatus.
    QStringList statusHistory;
    bool windowEnabled = true;
};

} // namespace catalogue::test
