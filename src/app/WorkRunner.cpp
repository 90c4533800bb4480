#include "app/WorkRunner.h"

#include "app/ActionState.h"
#include "app/ProgressStrip.h"
#include "console/ImageConsole.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace app {

WorkRunner::WorkRunner(WorkRunnerSetup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup)) {}

WorkRunner::~WorkRunner() {
    if (m_depth > 0)
        qApp->removeEventFilter(this);
}

void WorkRunner::beginWork(const QString& what, qsizetype total, util::Stoppable stoppable) {
    if (m_depth++ > 0) {
        // A part of the running command (a phase of a catalogue build) shows its own count
        // under the command's name until it ends.
        m_outerCounts.append({m_total, m_done});
        m_total = total;
        m_done = 0;
        return;
    }
    m_outerCounts.clear();
    m_what = what;
    m_stoppable = stoppable;
    m_total = total;
    m_done = 0;
    m_stopAsked = false;
    m_shown = false;
    m_sinceBegin.start();
    m_sinceEvents.start();
    if (m_setup.state) {
        m_wasBusy = m_setup.state->busy;
        m_setup.state->busy = true;
    }
    if (m_setup.commands)
        m_setup.commands->setRunning(true);
    // The windows open now take no input while the command runs; one the command opens itself
    // (the image question, which is no modal dialog) does.
    m_heldOff.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            m_heldOff.append(w);
    platform::setPointer(platform::Pointer::Hourglass);
    qApp->installEventFilter(this);
}

bool WorkRunner::stopAsked() const {
    if (m_stoppable == util::Stoppable::No)
        return false;
    return m_stopAsked || (m_setup.state && m_setup.state->closeRequested);
}

bool WorkRunner::workStep(qsizetype done) {
    if (m_depth == 0)
        return false;
    m_done = done;
    if (m_sinceEvents.elapsed() >= EventsEveryMs) {
        if (m_sinceBegin.elapsed() >= ShowAfterMs)
            showCount();
        if (m_setup.console)
            m_setup.console->flushLines();
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    return stopAsked();
}

void WorkRunner::showCount() {
    ProgressStrip* strip = m_setup.strip;
    if (!strip)
        return;
    if (!m_shown) {
        m_shown = true;
        m_hidden.clear();
        QRect area;
        for (QWidget* w : std::as_const(m_setup.hiddenWhileRunning)) {
            if (!w || !w->isVisible())
                continue;
            area = area.united(w->geometry());
            w->hide();
            m_hidden.append(w);
        }
        if (area.isEmpty())
            area = QRect(8, 8, 200, 22);
        strip->setGeometry(area);
        strip->clearBar();
        strip->show();
        strip->raise();
    }
    QString text = m_what + QStringLiteral("中 ") + QString::number(m_done);
    if (m_total > 0) {
        text += QStringLiteral(" / ") + QString::number(m_total);
        strip->setFilled(int(std::min<qsizetype>(50, m_done * 50 / m_total)));
    }
    const QString hint = text + QStringLiteral("　Esc で中止");
    const bool hintFits = QFontMetrics(strip->font()).horizontalAdvance(hint) + 8 <= strip->width();
    strip->setText(m_stoppable == util::Stoppable::Yes && hintFits ? hint : text);
}

void WorkRunner::endWork() {
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        if (!m_outerCounts.isEmpty())
            std::tie(m_total, m_done) = m_outerCounts.takeLast();
        return;
    }
    qApp->removeEventFilter(this);
    m_heldOff.clear();
    if (m_setup.console)
        m_setup.console->flushLines();
    if (m_setup.strip && m_shown) {
        m_setup.strip->hide();
        m_setup.strip->setText(QString());
    }
    for (const QPointer<QWidget>& w : std::as_const(m_hidden))
        if (w)
            w->show();
    m_hidden.clear();
    if (m_setup.commands)
        m_setup.commands->setRunning(false);
    platform::setPointer(platform::Pointer::Default);
    if (!m_setup.state)
        return;
    m_setup.state->busy = m_wasBusy;
    // A close that arrived meanwhile hid the window; now that the command has stopped, the
    // close sequence runs. During the load sequence the start-up routine carries it out.
    if (!m_wasBusy && m_setup.state->closeRequested && !m_setup.state->loading && m_setup.window)
        QTimer::singleShot(0, m_setup.window, [w = QPointer<QWidget>(m_setup.window)] {
            if (w)
                w->close();
        });
}

bool WorkRunner::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::InputMethod:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // A dialog the command opened (a question) takes its input as usual; the rest of the
    // program takes none, except Escape, which asks the command to stop.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (std::none_of(m_heldOff.cbegin(), m_heldOff.cend(),
                     [window](const QPointer<QWidget>& w) { return w == window; }))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_stopAsked = true;
    return true;
}

} // namespace app
