#pragma once

// A long command (a save, a delete, showing many pages, a text search, a generated page, a
// folder walk) tells the window how far it is and learns from it whether the user asked it to
// stop. The window implements it once (app::WorkRunner): while a command runs the window stays
// painted, shows the count, shows the hourglass and takes no other command; Escape, or a close
// of the window (the close box, SIGTERM, SIGINT), asks the command to stop. A command stops only
// between two of its items, so what it did is complete and what it did not do is untouched.
//
// Commands reach it through WorkScope, which also works without a window (a null LongWork: the
// command runs to its end, as in tests and tools).

#include <QString>

namespace util {

// Whether the user can stop a long command between two items; a work that must run to its end
// (the first catalogue of the load sequence) only shows its count.
enum class Stoppable { Yes, No };

class LongWork {
public:
    virtual ~LongWork() = default;

    // A command begins that works through `total` items (0 when unknown); `what` names the
    // command in the progress count ("保存", "削除", ...). Calls may nest: the outermost
    // command's name shows, with the count of the innermost part running (a phase of a
    // catalogue build counts its own items).
    virtual void beginWork(const QString& what, qsizetype total, Stoppable stoppable = Stoppable::Yes) = 0;
    // `done` items are finished. Lets the window's events run and shows the count when the last
    // time was long enough ago (a few times a second), so it is cheap to call for every item.
    // True once the user asked to stop.
    virtual bool workStep(qsizetype done) = 0;
    // True once the user asked the running command to stop; it stays asked until the outermost
    // command has ended. Lets no events run.
    virtual bool stopAsked() const = 0;
    // The command has ended (also after a stop): the window takes commands again, and a close
    // that arrived meanwhile is carried out.
    virtual void endWork() = 0;
};

// One command's use of the LongWork, begun on construction and ended on destruction.
class WorkScope {
public:
    WorkScope(LongWork* work, const QString& what, qsizetype total, Stoppable stoppable = Stoppable::Yes);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

    // Call before each item with the number of items done so far. False once a stop was asked:
    // the caller leaves its loop before that item, and stays stopped.
    bool next(qsizetype done);
    // The same for loops over many small items (the rows of a large catalogue): the window is
    // asked at the first call and then every StepsPerCheck calls, so most calls cost a counter;
    // a stop is seen within that many items.
    bool step(qsizetype done) {
        if (m_steps-- > 0)
            return !m_stopped;
        m_steps = StepsPerCheck - 1;
        return next(done);
    }
    static constexpr int StepsPerCheck = 64;
    // True once this scope stopped its loop.
    bool stopped() const { return m_stopped; }
    // True once the user asked the command this scope belongs to to stop, whichever part of it
    // saw the request; lets no events run.
    bool stopAsked() const { return m_stopped || (m_work && m_work->stopAsked()); }
    qsizetype total() const { return m_total; }

private:
    LongWork* m_work;
    qsizetype m_total;
    bool m_stopped = false;
    int m_steps = 0;
};

// The closing line of a command that was stopped: "保存を中止しました（20000 ページ中 1234 ページ完了）".
// `what` names the command as in beginWork; `unit` counts its items ("ページ", "ファイル").
QString stoppedLine(const QString& what, qsizetype done, qsizetype total,
                    const QString& unit = QStringLiteral("ページ"));

} // namespace util
