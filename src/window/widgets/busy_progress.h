#pragma once

#include "core/common/progress_figures.h"

#include <QElapsedTimer>
#include <QProgressBar>

// The bar of a long piece of work: the count, and with a known length the share done and
// the time left. It changes ten times a second at most, so that drawing does not slow the
// work, and is drawn when the work next lets events run.
class BusyProgress final : public QProgressBar
{
    Q_OBJECT

public:
    explicit BusyProgress(QWidget *parent = nullptr);

    // A new piece of work of that length (0 while not known); its clock starts.
    void begin(int total);
    // Steps done so far.
    void advance(int done);
    // How often the bar changed since the work began.
    [[nodiscard]] int drawings() const { return m_drawings; }

private:
    void draw();

    QElapsedTimer m_started;
    QElapsedTimer m_drawn;
    int m_total = 0;
    int m_done = 0;
    int m_drawings = 0;
};
