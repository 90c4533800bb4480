#pragma once

// PickFolder: the folder picker (FolderForm) shown modally over the main window (DialogOwner.h).
// Tests queue answers that the next calls return without showing anything.

#include <QList>
#include <QString>
#include <QStringList>

namespace dialogs {

// Sets the caption, the drive of the start folder's first letter and the tree to the start
// folder, and shows the picker; a `note` is shown as a line of text under the folder box. The
// folder shown in DIRDSP when the picker closed with its mark "OK", else empty.
QString PickFolder(const QString& caption, const QString& startFolder, const QString& note = QString());

struct PickFolderRequest {
    QString caption;
    QString startFolder;
    QString note;
};

// Tests: each queued answer is returned by one following call without showing the picker (an
// empty answer stands for a cancel). Once the queue is empty the picker shows again.
void setNextPickFolderAnswers(const QStringList& answers);
// The requests made since the last call, shown or answered from the queue.
QList<PickFolderRequest> pickFolderRequests();

} // namespace dialogs
