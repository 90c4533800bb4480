#pragma once

// The flags of the catalogue flows. The busy flag and close requested belong to the program
// (the close sequence reads them), so the main window owns them and hands them over as
// references; the rest lives with the flows.

#include <QList>
#include <QString>

#include <utility>

namespace catalogue {

struct BusyFlags {
    bool& busy;           // the title cache is being built
    bool& closeRequested; // a close arrived while busy
};

struct RefreshState {
    bool assemblyRunning = false;
    bool allAddresses = false; // MENUOURL: addresses without a file enter the catalogue too
    bool dailySearchRunning = false;
    bool dailySearchStopRequest = false;
    bool historyIndexChanged = false; // once true it stays true for the rest of the run
    // History index stamps read by an assembly, written once the URL list file is saved.
    QList<std::pair<QString, QString>> pendingHistoryStamps;
    // The view folder whose title cache is in memory (its file is written there when it changed).
    QString titleCacheFolder;
    // The running build of the catalogue (a walk, an assembly) was asked to stop (Escape, a
    // close) and ended a phase early: nothing of it is kept. The phase had done `stoppedDone` of
    // its `stoppedTotal` items (0: not known). Cleared when the next build begins.
    bool buildStopped = false;
    qsizetype stoppedDone = 0;
    qsizetype stoppedTotal = 0;
    // Counts every catalogue put in place, so a flow that let window messages run can tell that
    // the catalogue it worked on was replaced meanwhile.
    int catalogueGeneration = 0;
    // Pending window messages run at most this often during the title cache build and the
    // daily search (each run costs a trip through the event loop).
    int yieldIntervalMs = 20;
};

} // namespace catalogue
