#include "dialogs/InputDialog.h"

#include "dialogs/DialogOwner.h"
#include "dialogs/InputForm.h"

#include <QPointer>

namespace dialogs {

namespace {
QStringList& queuedAnswers() {
    static QStringList answers;
    return answers;
}
QList<InputRequest>& requests() {
    static QList<InputRequest> list;
    return list;
}
} // namespace

QString InputDialog(const QString& prompt, const QString& title, const QString& defaultText) {
    requests().append(InputRequest{prompt, title, defaultText});
    if (!queuedAnswers().isEmpty())
        return queuedAnswers().takeFirst();
    // One form per call, so that a second question asked from a tool window while the first
    // waits gets its own dialog.
    // The form lives on the heap: its owner may delete it while it waits.
    QPointer<InputForm> form = new InputForm(dialogOwner());
    const QString answer = form->ask(prompt, title, defaultText);
    delete form.data();
    return answer;
}

void setNextInputAnswers(const QStringList& answers) {
    queuedAnswers() = answers;
}

QList<InputRequest> inputRequests() {
    QList<InputRequest> out;
    out.swap(requests());
    return out;
}

} // namespace dialogs
