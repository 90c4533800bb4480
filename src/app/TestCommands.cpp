/*
 * Runs the listed commands one per event-loop turn: scheduleTestCommands splits the variable and
 * queues runFrom, which takes the first name, runs it and queues itself with the rest.
 */
#include "app/TestCommands.h"

#include "app/ListForm.h"
#include "grid/GridRec.h"
#include "grid/PageListView.h"

#include <QAction>
#include <QTimer>

namespace app {

namespace {

void selectAllRows(ListForm& form)
{
    grid::GridRec& g = form.GRIDDISP->rec();
    // The cap keeps the writes inside Selected, where -1 marks a selected row.
    const int rows = std::min<int>(g.RowCount, int(g.Selected.size()));
    for (int r = 0; r < rows; ++r)
        g.Selected[size_t(r)] = -1;
    g.SelCount = rows;
    form.GRIDDISP->update();
}

void runFrom(ListForm& form, QStringList commands)
{
    if (commands.isEmpty() || form.ended())
        return;
    const QString name = commands.takeFirst().trimmed();
    if (name == QLatin1String("selectall"))
        selectAllRows(form);
    else if (QAction* action = form.action(name))
        action->trigger();
    // Queued only after trigger() returns, so a command with a modal dialog finishes first;
    // destroying the form drops the timer.
    QTimer::singleShot(0, &form, [&form, commands] { runFrom(form, commands); });
}

}  // namespace

void scheduleTestCommands(ListForm& form)
{
    const QString list = qEnvironmentVariable("QUILB_TEST_COMMANDS");
    if (list.isEmpty())
        return;
    const QStringList commands = list.split(u',', Qt::SkipEmptyParts);
    QTimer::singleShot(0, &form, [&form, commands] { runFrom(form, commands); });
}

}  // namespace app
