#pragma once

// The main window's load sequence: the settings read in their fixed order, the folders (and at
// a first start the caches found on the disks, or the folder picker), what a crash left behind,
// the colours, font and place, the window shown disabled, the URL list and the first catalogue,
// then the daily search. It works on the window it loads, once, from ListForm::load.

#include <QStringList>

#include <future>

namespace app {

class ListForm;

class LoadSequence {
public:
    explicit LoadSequence(ListForm& form) : m_form(form) {}

    // Returns when the first catalogue has been built.
    void run();

private:
    // What a crash left behind in the program's folders (LeftoverFiles.h): the copies of a save
    // that did not finish go at once; the temporary files of atomic writes are looked for on
    // another thread meanwhile, and the answer is handed back for removeLeftoverTemps.
    std::future<QStringList> removeCrashLeftovers();
    void applyStoredPlace();
    // First start: the caches of the disk's user profiles become view folders.
    void offerProfileCaches();
    // At a first start, after the IE caches: the caches of today's browsers on the Windows disks,
    // then (asking first) the user's own live caches.
    void offerBrowserCaches(bool ieCachesFound);
    // First start of a newcomer without a cache: the folder picker, from the home folder.
    void offerFirstFolder();

    ListForm& m_form;
};

} // namespace app
