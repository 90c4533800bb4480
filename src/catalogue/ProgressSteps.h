#pragma once

// One phase of a catalogue build over `total` items: the progress bar's 50 steps (the bar is
// redrawn only when its step changes) and the phase's part in the window's long work
// (util::WorkScope), which shows its count and lets the window's events run now and then. A
// stop asked meanwhile (Escape, a close) ends the phase before its next item and is recorded in
// the RefreshState, so the build gives up what it built.

#include "catalogue/AssemblyUi.h"
#include "catalogue/RefreshState.h"
#include "util/LongWork.h"

#include <algorithm>

namespace catalogue {

class ProgressSteps {
public:
    ProgressSteps(AssemblyUi& ui, RefreshState& state, qsizetype total)
        : m_ui(ui), m_state(state), m_total(total), m_work(ui.longWork(), QString(), total) {
        m_ui.progressClear();
    }

    // Before item `position`. False once a stop was asked: the phase ends before that item.
    // Costs a counter for most items.
    bool at(qsizetype position) {
        if (!m_work.step(position)) {
            if (!m_state.buildStopped) {
                m_state.buildStopped = true;
                m_state.stoppedDone = position;
                m_state.stoppedTotal = m_total;
            }
            return false;
        }
        if (m_total <= 0)
            return true;
        const int step = int(std::min<qsizetype>(50, position * 50 / m_total));
        if (step != m_step) {
            m_step = step;
            m_ui.progressStep(step);
        }
        return true;
    }

private:
    AssemblyUi& m_ui;
    RefreshState& m_state;
    qsizetype m_total;
    util::WorkScope m_work;
    int m_step = 0;
};

} // namespace catalogue
