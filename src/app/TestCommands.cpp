#include "app/TestCommands.h"

#include "app/ListForm.h"
#include "grid/GridRec.h"
#include "grid/PageListView.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <ctime>

namespace app {

namespace {

void selectAllRows(ListForm& form) {
    grid::GridRec& g = form.GRIDDISP->rec();
    const int rows = std::min<int>(g.RowCount, int(g.Selected.size()));
    for (int r = 0; r < rows; ++r)
        g.Selected[size_t(r)] = -1;
    g.SelCount = rows;
    form.GRIDDISP->update();
}

void runFrom(ListForm& form, QStringList commands) {
    if (commands.isEmpty() || form.ended())
        return;
    const QString name = commands.takeFirst().trimmed();
    if (name == QLatin1String("selectall"))
        selectAllRows(form);
    else if (QAction* action = form.action(name))
        action->trigger();
    QTimer::singleShot(0, &form, [&form, commands] { runFrom(form, commands); });
}

// Logs the row count of each paint of the page list that shows a new one.
class PaintLog : public QObject {
public:
    PaintLog(grid::PageListView* list, const QString& file) : QObject(list), m_list(list), m_file(file) {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_list && event->type() == QEvent::Paint && m_list->rec().RowCount != m_rows) {
            m_rows = m_list->rec().RowCount;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            m_file.write(QByteArray("rows ") + QByteArray::number(m_rows) + ' ' +
                         QByteArray::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec) + '\n');
        }
        return false;
    }

private:
    grid::PageListView* m_list;
    QFile m_file;
    int m_rows = -1;
};

} // namespace

void installBenchLog(ListForm& form) {
    const QString file = qEnvironmentVariable("QUILB_BENCH_LOG");
    if (file.isEmpty() || !form.GRIDDISP)
        return;
    form.GRIDDISP->installEventFilter(new PaintLog(form.GRIDDISP, file));
}

void scheduleTestCommands(ListForm& form) {
    const QString list = qEnvironmentVariable("QUILB_TEST_COMMANDS");
    if (list.isEmpty())
        return;
    const QStringList commands = list.split(u',', Qt::SkipEmptyParts);
    QTimer::singleShot(0, &form, [&form, commands] { runFrom(form, commands); });
}

} // namespace app
