#pragma once

// A small browser cache for the assembly and refresh tests: a view folder C:\tif with a cache
// subfolder cache1 (pages and the index file MM2048.DAT), a history folder C:\hist (MM256.DAT
// and shortcuts) and the program folder C:\prog. Pages and index records are written by the
// test; `rows()`, `levels()` and `states()` read the resulting catalogue.

#include "TestProgramFolder.h"
#include "catalogue/AssemblyUi.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/FolderState.h"
#include "catalogue/RefreshState.h"
#include "catalogue/Separators.h"
#include "util/LongWork.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace catalogue::test {

class RecordingAssemblyUi : public AssemblyUi {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    void reportError(const QString& text) override { errors.append(text); }
    void beep() override { ++beeps; }
    void appendStatusLine(const QString& line) override { status.append(line); }
    void replaceLastStatusLine(const QString& line) override {
        if (status.isEmpty())
            status.append(line);
        else
            status.last() = line;
    }
    void processEvents() override {
        if (onEvents)
            onEvents();
    }
    // Window messages with user input among them, unless `userInput` is off.
    void letEventsRun(const std::function<void()>& beforeUserInput) override {
        if (userInput)
            beforeUserInput();
        processEvents();
    }
    void setFolderControlsEnabled(bool enabled) override {
        folderControlsEnabled = enabled;
        if (onFolderControls)
            onFolderControls(enabled);
    }
    void showLoadedCatalogue(const Catalogue&) override { ++loadedShown; }
    void showAssembledCatalogue(const Catalogue&) override { ++assembledShown; }
    void setRowMark(int row, QChar state) override { marks.append({row, state}); }
    void catalogueRowsChanged(const QHash<int, std::pair<QString, QString>>& rows) override {
        QList<int> batch = rows.keys();
        std::sort(batch.begin(), batch.end());
        changedRows += batch;
        changedBatches.append(batch);
    }
    void deferredCloseDue() override { ++deferredCloses; }
    util::LongWork* longWork() override { return work; }

    QStringList messages, errors, status;
    int beeps = 0, loadedShown = 0, assembledShown = 0, deferredCloses = 0;
    bool folderControlsEnabled = true;
    QList<std::pair<int, QChar>> marks;
    QList<int> changedRows;
    QList<QList<int>> changedBatches;
    std::function<void()> onEvents;
    std::function<void(bool enabled)> onFolderControls; // the title cache build begins and ends with these
    bool userInput = true;
    util::LongWork* work = nullptr; // the window's long work, when a test plays it
};

struct CacheFixture {
    TestProgramFolder prog;
    FolderState folders;
    CatalogueTexts texts;
    RecordingAssemblyUi ui;
    RefreshState state;
    QByteArray cacheIndex = QByteArray("Client UrlCache MMF Ver 3.2", 28);
    QByteArray history = QByteArray("Client UrlCache MMF Ver 3.2", 28);

    CacheFixture() {
        folders.programFolder = prog.programFolder();
        folders.viewFolder = QStringLiteral("C:\\tif");
        folders.historyFolder = QStringLiteral("C:\\hist");
        folders.tempFolder = prog.programFolder() + QStringLiteral("\\TEMP");
        texts.listStamp = QStringLiteral("970829090000");
        prog.writeHostFile(QStringLiteral("hist/placeholder.txt"), "x");
        prog.writeHostFile(QStringLiteral("tif/cache1/placeholder.txt"), "x");
        state.yieldIntervalMs = 0;
    }

    // A page of cache1 with this title.
    void page(const QString& name, const QString& title) {
        prog.writeHostFile(QStringLiteral("tif/cache1/") + name,
                           ("<html><head><title>" + title + "</title></head><body>x</body></html>").toUtf8());
    }
    // A cache index record: the address is held in `name` of cache1.
    void indexed(const QString& address, const QString& name) {
        cacheIndex += "http://" + address.toUtf8() + '\0' + name.toUtf8() + '\0' + "\x90\x91";
    }
    // A history record of MM256.DAT.
    void visited(const QString& address, const QString& title) {
        history +=
            "http://" + address.toUtf8() + '\0' + char(4) + QByteArray(3, '\x01') + title.toUtf8() + '\0' + "\x90\x91";
    }
    void writeIndexes() {
        prog.writeHostFile(QStringLiteral("tif/cache1/MM2048.DAT"), cacheIndex);
        prog.writeHostFile(QStringLiteral("hist/MM256.DAT"), history);
    }
    bool scan() {
        writeIndexes();
        return FolderScanner(folders, texts, prog.settings, ui).scanViewFolder();
    }

    // "title|address|file" per row.
    static QStringList rowsOf(const Catalogue& c) {
        QStringList out;
        for (const RowCells& r : splitRows(c.rowText))
            out.append(r.title.toString() + u'|' + r.address.toString() + u'|' + r.file.toString());
        return out;
    }
    QStringList rows() const { return rowsOf(texts.catalogue); }
    // The level of every row as digits.
    QString levels() const {
        QString out;
        for (int i = 0; i < texts.catalogue.rowCount(); ++i)
            out += QString::number(texts.catalogue.levels.at(i).unicode());
        return out;
    }
    // The state code of every row, comma-separated.
    QString states() const {
        QStringList out;
        for (int i = 0; i < texts.catalogue.rowCount(); ++i)
            out.append(QString::number(texts.catalogue.states.at(i).unicode()));
        return out.join(u',');
    }
};

} // namespace catalogue::test
