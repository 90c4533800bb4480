#pragma once

// Operations on Windows-form paths ("C:\dir\file.htm"), exactly as the stored formats and the
// comparisons of the program expect them at the edges.

#include <QString>

namespace util {

QString JoinPath(const QString& folder, const QString& name);
QString ParentFolder(const QString& path);
QString FileNameOf(const QString& path);
QString BaseNameOf(const QString& path);
QString ExtensionOf(const QString& path); // upper case, after the last "." anywhere
QString ChangeExtension(const QString& path, const QString& ext);
QString StripTrailing(const QString& text, QChar ch);
QString DropTail(const QString& text, int n);

} // namespace util
