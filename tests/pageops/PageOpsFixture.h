#pragma once

// A view folder and a destination folder in a temporary directory, with the catalogue lists the
// resolver reads, and a console that records its lines.

#include "catalogue/FolderState.h"
#include "catalogue/ScanData.h"
#include "pageops/PageOpsUi.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pageops::test {

struct ConsoleLine {
    QString text;
    int colour;
};

class RecordingConsole : public PageOpsUi {
public:
    int addConsoleLine(const QString& text, int colour, bool) override {
        lines.append({text, colour});
        return int(lines.size()) - 1;
    }
    void setConsoleLine(int index, const QString& text) override { lines[index].text = text; }
    QStringList texts() const {
        QStringList out;
        for (const ConsoleLine& l : lines)
            out.append(l.text);
        return out;
    }
    int colourOf(const QString& text) const {
        for (const ConsoleLine& l : lines) {
            if (l.text == text)
                return l.colour;
        }
        return -1;
    }
    QList<ConsoleLine> lines;
};

class PageOpsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("view"));
        QDir(m_dir.path()).mkpath(QStringLiteral("dest"));
        folders.viewFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/view"));
        destination = platform::windowsPath(m_dir.path() + QStringLiteral("/dest"));
        platform::clearPathCache();
    }

    // Writes a file under the temporary directory ("view/cache1/a.gif") and returns its Windows path.
    QString writeFile(const QString& relative, const QByteArray& bytes) {
        const QString host = m_dir.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(host).path());
        QFile f(host);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        platform::clearPathCache();
        return platform::windowsPath(host);
    }
    // An image of the view folder, listed in the image list as the folder scan lists it.
    void addImage(const QString& relative, const QByteArray& bytes = QByteArray("GIF89a-image")) {
        writeFile(QStringLiteral("view/") + relative, bytes);
        const qsizetype slash = relative.lastIndexOf(u'/');
        const QString entry = slash < 0 ? u'\\' + relative.toLower()
                                        : relative.left(slash).toLower() + u'\\' + relative.mid(slash + 1).toLower();
        scan.imageList.append(entry);
    }
    QByteArray readBack(const QString& windowsPath) const {
        return platform::readFile(windowsPath).value_or("<missing>");
    }
    bool exists(const QString& windowsPath) const { return platform::findEntry(windowsPath).has_value(); }
    QString dest(const QString& name) const { return util::JoinPath(destination, name); }

    QTemporaryDir m_dir;
    catalogue::FolderState folders;
    catalogue::ScanData scan;
    QString destination;
};

} // namespace pageops::test
