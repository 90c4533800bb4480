#pragma once

// A page of a browser cache view written out as a file that shows offline: its decoded body,
// and beside it every picture, stylesheet, script and frame the cache holds for its
// references, the references rewritten to those copies. A reference the cache does not hold
// stays as written (a remote address). References are resolved against the page's address and
// its <base href>, and looked up by absolute address (without a fragment).
//
// The page keeps its own encoding; a page that declares no charset but whose answer named one
// gets a <meta charset> in front, so a browser opening the copy reads it as the server meant.
// A <base href> would send the copies' names back to the site: its value is emptied and the
// page's relative links (<a>, <area>) are made absolute against it instead.

#include "catalogue/BrowserCacheView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace catalogue {

// One file a page copy names beside it.
struct CopiedFile {
    QString path;           // Windows form
    bool numbered = false;  // its name got a number: the plain one was another file's
    bool identical = false; // a file of the folder already held these bytes: nothing written
};

// A link of a page copy that names another page copied beside it.
struct CopiedLink {
    QString name; // the file name the link names, as LinkedPageName gave it
    QString url;  // the address it was found by (without a fragment)
};

struct PageCopy {
    bool ok = false;
    QString page;               // the page's file (Windows form)
    QByteArray bytes;           // the page as it is written
    QList<CopiedFile> pictures; // the files beside it, in the order of their references
    QList<CopiedLink> links;    // the links made to name pages beside it, in the page's order
    int remoteReferences = 0;   // references left as written (not in the cache)
};

// The file name under which the page of `url` (absolute, without a fragment) is copied beside
// the page being copied; empty when it is not copied there.
using LinkedPageName = std::function<QString(const QString& url)>;

// Writes page `page` of `catalogue` into `folder` (Windows form, which must exist) under
// `fileName` (its FileName when empty; a page file of that name is replaced); the referenced
// files get their last URL segment as name, numbered with `clashSign` (util::firstFreeName;
// "_" when the page's encoding cannot carry the sign) when another address of the page or a
// different file in `folder` has it. A file there with the same bytes is used as it is, and no
// file of the folder is written over: a file without a free name stays a remote reference.
// Nothing is written into the cache's own folders.
// With `picturesOnly`, only the referenced files with a picture's name are written, and the page
// itself is not (`page` of the result stays empty).
PageCopy writeCachedPage(const BrowserCacheCatalogue& catalogue, int page, const QString& folder,
                         const QString& fileName = QString(), const QString& clashSign = QStringLiteral("_"),
                         bool picturesOnly = false);

// As writeCachedPage, but the page itself is not written: its bytes are in `bytes` (`page` stays
// empty), so the caller chooses its name by them. Each link (<a>, <area>) that leads to a page
// `linkedName` names (tried with the address fully encoded, then as written) names that file
// instead, its fragment kept, and is listed in `links`; with `linkedName`, a link to the page
// itself keeps only its fragment (an empty href without one). Without `writePictures` no file is
// written: the pictures get the names they would get, which is what a caller that only wants the
// page's bytes for its name needs.
PageCopy copyCachedPage(const BrowserCacheCatalogue& catalogue, int page, const QString& folder,
                        const QString& clashSign, const LinkedPageName& linkedName, bool picturesOnly = false,
                        bool writePictures = true);

// The folder of the temporary folder `tempFolder` that holds the pictures of the page the image
// console listed last, and nothing else: each keeps the name its page's save gives it, whatever
// other files of that name the temporary folder holds.
QString listedPicturesFolder(const QString& tempFolder);

// Writes every picture of the view's cache (whole answers of an image type) into `folder`
// (Windows form, created when missing) under its URL's last segment, with "_01", "_02", ...
// when names clash; the number written. So the image list page of a browser cache view lists
// a folder of the program's own.
int writeCachedPictures(const BrowserCacheCatalogue& catalogue, const QString& folder);

// The references of a page's text: those that name files it shows (src, background, srcset,
// data of <object>, poster, and href of <link>) and its links (href of <a> and <area>), as the
// text's positions and lengths of their values.
struct PageReference {
    qsizetype start = 0;
    qsizetype length = 0;
    bool link = false;
};
QList<PageReference> pageReferences(const QString& text);
// The <base href> of a page's text and where its value stands; an empty href when none.
PageReference baseReferenceOf(const QString& text);

} // namespace catalogue
