#pragma once

// The window of a long command as tests play it: it asks for a stop once `stopAt` items are
// done (never when negative) and records the commands that began.

#include "util/LongWork.h"

#include <QList>
#include <QPair>
#include <QString>

class StopAfter : public util::LongWork {
public:
    explicit StopAfter(qsizetype stopAt) : stopAt(stopAt) {}
    void beginWork(const QString& what, qsizetype total, util::Stoppable) override {
        ++depth;
        begun.append({what, total});
    }
    bool workStep(qsizetype done) override {
        asked = asked || (stopAt >= 0 && done >= stopAt);
        return stopAt >= 0 && done >= stopAt;
    }
    bool stopAsked() const override { return asked; }
    void endWork() override { --depth; }

    qsizetype stopAt;
    int depth = 0;      // 0 again once every command that began has ended
    bool asked = false; // a step has seen the stop
    QList<QPair<QString, qsizetype>> begun;
};
