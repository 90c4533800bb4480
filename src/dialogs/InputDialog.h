#pragma once

// InputDialog: asks for one line of text with the input dialog (InputForm) over the main window
// (DialogOwner.h). Tests queue answers that the next calls return without showing anything.

#include <QList>
#include <QString>
#include <QStringList>

namespace dialogs {

// The line's text when the user confirms, empty when they cancel.
QString InputDialog(const QString& prompt, const QString& title, const QString& defaultText = QString());

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

// Tests: each queued answer is returned by one following call without showing the dialog (an
// empty answer stands for a cancel). Once the queue is empty the dialog shows again.
void setNextInputAnswers(const QStringList& answers);
// The requests made since the last call, shown or answered from the queue.
QList<InputRequest> inputRequests();

} // namespace dialogs
