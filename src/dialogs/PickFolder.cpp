/*
 * Records each request, then either takes the front queued answer or runs the picker form modally.
 * The queue and the request list are function-local statics, so both outlive single calls.
 */
#include "dialogs/PickFolder.h"

#include "dialogs/DialogOwner.h"
#include "dialogs/FolderForm.h"

#include <QPointer>

namespace dialogs {

namespace {
QStringList& queuedAnswers() {
    static QStringList answers;
    return answers;
}
QList<PickFolderRequest>& requests() {
    static QList<PickFolderRequest> list;
    return list;
}
} // namespace

QString PickFolder(const QString& caption, const QString& startFolder, const QString& note) {
    requests().append(PickFolderRequest{caption, startFolder, note});
    if (!queuedAnswers().isEmpty())
        return queuedAnswers().takeFirst();

    // exec() runs a nested event loop in which the form can be deleted; QPointer then turns null,
    // where a raw pointer would dangle.
    QPointer<FolderForm> form = new FolderForm(dialogOwner());
    form->prepare(caption, startFolder);
    form->setNote(note);
    form->exec();
    if (!form)
        return QString(); // the owner was destroyed while the picker was open
    const QString folder = form->resultMark() == QLatin1String("OK") ? form->folderText() : QString();
    delete form.data();
    return folder;
}

void setNextPickFolderAnswers(const QStringList& answers) {
    queuedAnswers() = answers;
}

QList<PickFolderRequest> pickFolderRequests() {
    QList<PickFolderRequest> out;
    // The swap hands over the list and empties it in one step.
    out.swap(requests());
    return out;
}

} // namespace dialogs
