#include "platform/TrashFolder.h"

#include "platform/FolderSync.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString fromHost(const QByteArray& name) {
    return decode(name, Encoding::Utf8);
}
QByteArray toHost(const QString& name) {
    return encode(name, Encoding::Utf8);
}

QByteArray parentOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray() : path.left(slash);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(strerror(error ? error : EIO));
}

// The device of `path` or, when it does not exist yet, of its nearest existing ancestor.
std::optional<dev_t> deviceOf(QByteArray path) {
    while (true) {
        struct stat st;
        if (::stat(path.isEmpty() ? "/" : path.constData(), &st) == 0)
            return st.st_dev;
        if (path.isEmpty())
            return std::nullopt;
        path = parentOf(path);
    }
}

// The top folder of the volume that holds `path` (whose device is `device`): the last ancestor
// on the same device. "" for the root.
QByteArray topFolderOf(const QByteArray& path, dev_t device) {
    QByteArray top = path;
    while (!top.isEmpty()) {
        const QByteArray up = parentOf(top);
        struct stat st;
        if (::stat(up.isEmpty() ? "/" : up.constData(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// A folder of the user's own (made with owner-only permissions when missing): it must be a real
// folder, no symbolic link, owned by this user and writable.
bool ownFolder(const QByteArray& path, bool create) {
    if (create && ::mkdir(path.constData(), 0700) == 0)
        return true;
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           ::access(path.constData(), W_OK | X_OK) == 0;
}

// The trash folder with its "files" and "info" folders in place, or false.
bool usableTrash(const QByteArray& trash, bool create) {
    return ownFolder(trash, create) && ownFolder(trash + "/files", true) && ownFolder(trash + "/info", true);
}

struct TrashPlace {
    QByteArray folder; // the trash folder, holding "files" and "info"
    QByteArray top;    // the volume's top folder for a volume's own trash, else empty
    bool ok = false;
};

TrashPlace trashFor(const QByteArray& hostPath, dev_t device) {
    TrashPlace place;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray home = toHost(dataHome);
    if (!dataHome.isEmpty() && deviceOf(home) == device) {
        place.folder = home + "/Trash";
        // The data folder itself may be missing at a first start.
        if (::access(home.constData(), F_OK) != 0)
            QDir().mkpath(dataHome);
        place.ok = usableTrash(place.folder, true);
        return place;
    }
    place.top = topFolderOf(hostPath, device);
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    // An administrator's shared trash: a real folder with the sticky bit, a subfolder per user.
    const QByteArray shared = place.top + "/.Trash";
    struct stat st;
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        usableTrash(shared + '/' + uid, true)) {
        place.folder = shared + '/' + uid;
        place.ok = true;
        return place;
    }
    place.folder = place.top + "/.Trash-" + uid;
    place.ok = usableTrash(place.folder, true);
    return place;
}

// The note's "Path": percent-encoded, relative to the volume's top for a volume's own trash.
QByteArray notedPath(const QByteArray& hostPath, const QByteArray& top) {
    const QByteArray path = top.isEmpty() ? hostPath : hostPath.mid(top.size() + 1);
    return QUrl::toPercentEncoding(fromHost(path), "/");
}

bool writeAllTo(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

namespace {

// Moves a file to a name that must not exist yet. A file that another program put under that
// name after the name was chosen stays; the move then fails with EEXIST. A file system that
// cannot refuse a replacement in the move itself gets a plain rename after the check made when
// the name was chosen.
bool moveWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace

std::optional<QByteArray> moveHostFileToTrash(const QByteArray& hostPath, QString* error) {
    struct stat st;
    if (::lstat(hostPath.constData(), &st) != 0) {
        *error = systemError(errno);
        return std::nullopt;
    }
    const TrashPlace place = trashFor(hostPath, st.st_dev);
    if (!place.ok) {
        *error = QStringLiteral("ごみ箱のフォルダー「") + fromHost(place.folder) + QStringLiteral("」が使えません");
        return std::nullopt;
    }
    // A name of its own in the Trash, reserved by creating its note first ("a.htm", "a.2.htm", ...).
    const QByteArray name = hostPath.mid(hostPath.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray stem = dot > 0 ? name.left(dot) : name;
    const QByteArray extension = dot > 0 ? name.mid(dot) : QByteArray();
    const QByteArray info = place.folder + "/info/";
    const QByteArray files = place.folder + "/files/";
    QByteArray taken;
    int fd = -1;
    for (int n = 1; n < 10000 && fd < 0; ++n) {
        taken = n == 1 ? name : stem + '.' + QByteArray::number(n) + extension;
        struct stat existing;
        if (::lstat((files + taken).constData(), &existing) == 0)
            continue;
        fd = ::open((info + taken + ".trashinfo").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            *error = systemError(errno);
            return std::nullopt;
        }
    }
    if (fd < 0) {
        *error = systemError(EEXIST);
        return std::nullopt;
    }
    const QByteArray note = "[Trash Info]\nPath=" + notedPath(hostPath, place.top) + "\nDeletionDate=" +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
                            "\n";
    bool ok = writeAllTo(fd, note) && ::fdatasync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    const QByteArray notePath = info + taken + ".trashinfo";
    if (ok && !syncHostFolder(parentOf(notePath))) {
        ok = false;
        failure = errno;
    }
    if (ok && !moveWithoutReplacing(hostPath, files + taken)) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(notePath.constData());
        *error = systemError(failure);
        return std::nullopt;
    }
    syncHostFolder(place.folder + "/files");
    return files + taken;
}

} // namespace platform
