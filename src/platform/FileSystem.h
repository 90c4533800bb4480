#pragma once

// File services over the host file system, in the Windows path form the program uses
// throughout ("C:\WINDOWS\Temporary Internet Files\cache1\index.htm").
//
// Drive letters map to host folders (see DriveMap.h). A path component that does not exist
// with its exact letter case is matched without regard to case; directory listings used for
// that are cached per directory, so resolving many paths in one folder stays cheap.
// Every other folder of the program reaches files only through these functions.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// File attribute bits as the Windows find functions report them.
enum FileAttribute : quint32 {
    AttrReadOnly = 0x01, // the owner may not write
    AttrHidden = 0x02,   // the name begins with "."
    AttrSystem = 0x04,   // never set on this host
    AttrDirectory = 0x10,
    AttrArchive = 0x20,       // set on every regular file
    AttrReparsePoint = 0x400, // the entry is a symbolic link (its other fields describe the target)
};

// One entry of a folder listing (find-first / find-next).
struct FindEntry {
    QString name;    // as stored on disk
    qint64 size = 0; // 0 for folders
    quint32 attributes = 0;
    quint64 writeTime = 0; // FILETIME: 100 ns units since 1601-01-01 UTC
    bool isFolder() const { return attributes & AttrDirectory; }
    bool isLink() const { return attributes & AttrReparsePoint; }
};

enum class DriveType { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

// Lists the entries matching `pattern`, a Windows path whose last component may hold the
// wildcards "*" and "?" (compared without regard to case; "*.*" matches every name, also
// names without a dot). As on Windows, "?" also matches nothing before a "." or at the end
// ("file?.txt" finds "file.txt"), "*." finds names without a dot, and "*" before a "." stops at
// the last dot ("MM*.DAT" finds "MM1.X.DAT", "*.htm" does not find "a.html"). A pattern that
// ends in a separator matches nothing. "." and ".." are never returned. An empty list when the folder does
// not exist, the drive is not mapped or nothing matches. Order: as the host lists them,
// sorted by name so results are repeatable.
QList<FindEntry> findFiles(const QString& pattern);

// The subfolders of `folder`, as findFiles(folder + "\\*.*") lists them once its files are left
// out (a link to a folder carries AttrReparsePoint), in the same order. The types the folder's
// listing gives spare a look at each file, so finding the few subfolders of a folder of
// thousands of pages costs little more than reading its names.
QList<FindEntry> findFolders(const QString& folder);

// Whether a name (of one file, without its folder) matches a pattern as findFiles matches the
// last component of its pattern: so a listing taken once can be sifted by further patterns.
bool matchesWildcards(const QString& pattern, const QString& name);

// The single entry a path names, or nothing when it does not exist. "*" and "?" are taken as
// characters of the name, never as wildcards.
std::optional<FindEntry> findEntry(const QString& path);

// Whether `path` names an existing file that is not a folder ("*" and "?" as in findEntry). A file of a
// folder whose listing is remembered is answered from that listing once the folder's
// modification time shows it current, without a look at the file itself.
bool fileExists(const QString& path);

// For each of `names` (file names in `folder`), the answer fileExists(folder + "\" + name) gives,
// the folder resolved once and each name looked up in its remembered listing: testing the
// thousands of files of one folder then costs one look at the folder, not one path walk per
// name. Names the listing cannot answer alone (another spelling of the case, not a regular
// file, a folder not listed yet) are asked one by one.
std::vector<bool> filesExistIn(const QString& folder, const QList<QStringView>& names);

// While one is alive on a thread, fileExists() on that thread asks each folder for its
// modification time once and then trusts its remembered listing, so that testing thousands of
// names in a few folders costs no system call per name. Meant for one operation that tests
// many names at once; any change made through these functions ends the trust.
class BulkLookup {
public:
    BulkLookup();
    ~BulkLookup();
    BulkLookup(const BulkLookup&) = delete;
    BulkLookup& operator=(const BulkLookup&) = delete;
};

DriveType driveType(const QString& rootPath);          // "C:\" or "C:"
std::optional<quint64> freeSpace(const QString& path); // bytes free on the path's drive

std::optional<QByteArray> readFile(const QString& path);
// At most `maxBytes` bytes from the start of the file; nothing when it cannot be opened.
std::optional<QByteArray> readFileHead(const QString& path, qint64 maxBytes);
// At most `length` bytes from `offset` on; nothing when the file cannot be opened or read.
std::optional<QByteArray> readFileRange(const QString& path, qint64 offset, qint64 length);
// The first `headBytes` and the last `tailBytes` of a file and its size, read through one open
// file (so both belong to the same file); the pieces overlap when the file is small.
struct FileEnds {
    QByteArray head;
    QByteArray tail;
    qint64 size = 0;
};
std::optional<FileEnds> readFileEnds(const QString& path, qint64 headBytes, qint64 tailBytes);
// A regular file held open to read ranges of it, as readFileRange reads them, without an open
// and a path lookup for each read: a browser cache's block file read entry by entry. Reads may
// run on several threads at once.
class FileReader {
public:
    explicit FileReader(const QString& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; } // when it was opened; 0 when it is not open
    // At most `length` bytes from `offset` on (fewer at the end of the file); nothing when it
    // is not open or cannot be read.
    std::optional<QByteArray> read(qint64 offset, qint64 length) const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
};
// Writes the whole file atomically: a temporary file beside it (flushed to disk), then a
// rename, so a crash or a full disk never leaves a half-written file; on failure the old file
// is kept and the temporary file removed. Creates no folders. Like the Windows call it refuses
// to write over a read-only file (or a folder); an existing file keeps its permission bits.
bool writeFile(const QString& path, const QByteArray& bytes);
qint64 fileLength(const QString& path); // -1 when missing
// Writes many files as writeFile writes each one, with their syncs together: add() puts a file's
// bytes into its temporary file beside it at once, and flush() syncs every file added since the
// last flush before it gives any of them its final name, so the disk writes them back side by
// side rather than one after another (a save of a few hundred pages waits for the disk about as
// long as `cp -r` followed by a sync of each file). A file is in place once the flush that
// follows its add() did not name it among the failures. At most `limit` files wait at a time
// (add() flushes when they are reached); the destructor flushes what is left.
class FileBatch {
public:
    explicit FileBatch(int limit = 64);
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // False when the file cannot be written at all (see writeFile); nothing is left then.
    bool add(const QString& path, const QByteArray& bytes);
    // Syncs and renames the files waiting; the paths (as given to add) that did not reach their
    // place, also those of flushes that add() made.
    QStringList flush();

private:
    struct Waiting {
        QString path;
        QByteArray dir;
        QByteArray host;
        QByteArray temp;
        int fd = -1;
    };
    int m_limit;
    QList<Waiting> m_waiting;
    QStringList m_failed;
};

// Receives the bytes of a file that writeFileStreamed writes, in order.
class FileOutput {
public:
    virtual ~FileOutput() = default;
    // Appends bytes at the end of the file; false when the write failed.
    virtual bool append(const char* data, qsizetype size) = 0;
    // Writes over bytes already appended, from `offset` on (a header whose numbers are known
    // only once what follows it is written); false when the range was not written yet.
    virtual bool overwrite(qint64 offset, const char* data, qsizetype size) = 0;
    // The bytes appended so far.
    virtual qint64 size() const = 0;
};
// Writes a file piece by piece with the crash safety of writeFile: `fill` appends the bytes to
// the temporary file as it makes them, so no copy of the whole content is kept in memory; the
// file replaces the old one only when `fill` returns true and every write succeeded.
bool writeFileStreamed(const QString& path, const std::function<bool(FileOutput&)>& fill);

// True for the name of a temporary file that writeFile and copyFile make beside their target
// (".~quilb-" + hexadecimal digits + ".tmp"); it is left behind only when the program died
// between creating and renaming it.
bool isAtomicWriteTemp(const QString& name);
// The temporary files of writeFile and copyFile in `folder` (a Windows path) and, `levels` deep,
// in its subfolders whose names do not begin with ".", as Windows paths: what a crash left
// behind. Only reads the folders.
QStringList findAtomicWriteTemps(const QString& folder, int levels = 0);
// Deletes the files findAtomicWriteTemps finds; nothing else is touched. Returns how many were
// deleted.
int removeAtomicWriteTemps(const QString& folder, int levels = 0);

// Copies replacing the target, keeping the source's modification time and permission bits (as
// CopyFile keeps the time and attributes); atomic like writeFile. Fails onto itself or onto a
// read-only target.
bool copyFile(const QString& from, const QString& to);
// The system's description of why the last writeFile, copyFile, replaceFile or moveToTrash of
// this thread failed.
QString lastErrorText();
// What kind of failure the last writeFile, copyFile or replaceFile of this thread met.
enum class WriteError { DiskFull, TooLarge, Denied, Other };
WriteError lastWriteError();
// Moves a file to the desktop Trash (the freedesktop.org trash of the user, or the trash folder
// of the file's own volume), where it can be restored from. The Windows path of the file in the
// Trash, or nothing when the Trash could not take it (see lastErrorText).
std::optional<QString> moveToTrash(const QString& path);
// Renames or moves; fails when the target exists in any letter case, except that the same
// file may change the case of its name. A file moves to another host file system by copy and
// delete.
bool renameFile(const QString& from, const QString& to);
// Moves the file `from` over `to` in one step, replacing a file of that name (as deleting the
// target and renaming would, without a moment in which neither exists). Refuses a folder or a
// read-only file at the target, as deleting it would be refused. Moves to another host file
// system by copy and delete.
bool replaceFile(const QString& from, const QString& to);
// Deletes one file; like DeleteFile it refuses a file whose read-only attribute is set.
bool deleteFile(const QString& path);
bool createFolder(const QString& path); // one level, as MkDir
bool removeFolder(const QString& path); // an empty folder

std::optional<quint32> fileAttributes(const QString& path);
bool clearAttributes(const QString& path); // gives the owner write permission

std::optional<quint64> fileWriteTime(const QString& path); // FILETIME
bool setFileWriteTime(const QString& path, quint64 fileTime);

// The host path a Windows path stands for, with existing components resolved without regard
// to case; components that do not exist keep the given spelling. Empty when the drive is not
// mapped or the path is not absolute.
QString hostPath(const QString& windowsPath);
// The Windows form of a host path: under the longest mapped drive folder, else under Z:.
QString windowsPath(const QString& hostPath);

// Forgets cached directory listings and resolved folders. Changes made through these functions
// are applied to the cached listings at once; outside changes are noticed by the folder's
// modification time, to the resolution of the file system's clock.
void clearPathCache();

} // namespace platform
