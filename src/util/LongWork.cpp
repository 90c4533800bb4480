/*
 * Pairs beginWork with endWork over a scope's life, remembers a stop, and words the line that
 * reports it.
 */
#include "util/LongWork.h"

namespace util {

WorkScope::WorkScope(LongWork* work, const QString& what, qsizetype total, Stoppable stoppable)
    : m_work(work), m_total(total) {
    if (m_work)
        m_work->beginWork(what, total, stoppable);
}

WorkScope::~WorkScope() {
    if (m_work)
        m_work->endWork();
}

bool WorkScope::next(qsizetype done) {
    // After a stop workStep is not called again; with a null m_work the answer stays true.
    if (!m_stopped && m_work && m_work->workStep(done))
        m_stopped = true;
    return !m_stopped;
}

QString stoppedLine(const QString& what, qsizetype done, qsizetype total, const QString& unit) {
    QString line = what + QStringLiteral("を中止しました（");
    // An unknown total (0) is left out.
    if (total > 0)
        line += QString::number(total) + u' ' + unit + QStringLiteral("中 ");
    return line + QString::number(done) + u' ' + unit + QStringLiteral("完了）");
}

} // namespace util
