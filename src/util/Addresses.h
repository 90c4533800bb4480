#pragma once

// Addresses as the catalogue keeps them: without a leading "http://", any other scheme kept
// ("https://host/page.htm"). One rule wherever an address enters the program or leaves it.

#include <QString>
#include <QStringView>

namespace util {

// The length of a leading "scheme://" (letters, digits, "+", "-" and "." after a letter), or 0.
qsizetype SchemeLength(QStringView address);

// The address without a leading "http://" (any letter case); every other address unchanged.
QString WithoutHttp(const QString& address);

// What the browser is handed for a stored address: the address itself when it carries a
// scheme, otherwise "http://" + address.
QString BrowserAddressOf(const QString& address);

// The position (0-based) of the "/" that ends an address's host part, searched after a
// leading scheme; -1 when the address has none.
qsizetype HostSlashOf(QStringView address);

} // namespace util
