#pragma once

// The progress bar's 50 steps over one phase: the bar is redrawn only when its step changes.

#include "catalogue/AssemblyUi.h"

namespace catalogue {

class ProgressSteps {
public:
    ProgressSteps(AssemblyUi& ui, qsizetype total) : m_ui(ui), m_total(total) { m_ui.progressClear(); }

    void at(qsizetype position) {
        if (m_total <= 0)
            return;
        const int step = int(std::min<qsizetype>(50, position * 50 / m_total));
        if (step != m_step) {
            m_step = step;
            m_ui.progressStep(step);
        }
    }

private:
    AssemblyUi& m_ui;
    qsizetype m_total;
    int m_step = 0;
};

} // namespace catalogue
