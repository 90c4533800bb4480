#pragma once

// The response head a browser keeps with a cached answer: the status line and the header
// lines, separated by CR LF (Firefox) or by NUL bytes (Chromium). Only what the cache views
// need is taken out of it.

#include <QByteArray>
#include <QString>

namespace catalogue {

struct HttpHead {
    int status = 0;          // 0 when the status line is missing or not a number
    QString mimeType;        // of Content-Type, lower case, without parameters ("text/html")
    QString charset;         // Content-Type's charset parameter, as written; empty when none
    QString contentEncoding; // lower case, "gzip, br" when several; empty when none
    QString location;        // of a redirection, as written

    // An answer whose body is a whole web page: 2xx but not 206 (a part of a body), and
    // text/html or application/xhtml+xml.
    bool isPage() const;
    // An answer whose whole body the cache holds (2xx but not 206): pictures and stylesheets
    // are taken only from such answers.
    bool isWholeBody() const;
};

// Reads a response head. Header names compare without regard to case; the first line that
// begins with "HTTP/" is the status line; when a header appears twice, the first one holds.
HttpHead parseHttpHead(const QByteArray& head);

} // namespace catalogue
