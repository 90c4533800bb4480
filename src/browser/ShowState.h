#pragma once

// What the main window keeps between two displays of pages in the browser. The generated pages
// share it: the header writer takes the next list page name from it.

#include <QString>

namespace browser {

struct ShowState {
    // Number of the last list page; each new list page advances it to (number + 1) mod 100.
    int listPageNumber = 0;
    // Full path of the last list page written.
    QString lastListPage;
    // The path (or relative name) handed to the browser last time; empty after a refusal.
    QString lastOpened;
    // Relative file names of the pages that got a local copy in the view folder, each followed
    // by character 2.
    QString localCopies;
};

} // namespace browser
