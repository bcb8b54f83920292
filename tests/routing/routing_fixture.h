#pragma once

#include "support/window_harness.h"

#include <QList>
#include <QPair>

// The routing tests need the window's tables and an open line, not the configuration
// reader or the connection probe: outputs and inputs are given as (unit, channel) pairs,
// input row 0 being "Unassigned" (0, 0) as the configuration reader makes it.
using UnitChannel = QPair<int, int>;

inline void configureRows(frmVorn6Main &w, const QList<UnitChannel> &outputs,
                          const QList<UnitChannel> &inputs)
{
    w.OutputCount = int16_t(outputs.size());
    for (int k = 1; k <= outputs.size(); ++k) {
        w.OutUnits.set(k, int16_t(outputs[k - 1].first));
        w.OutChannels.set(k, int16_t(outputs[k - 1].second));
        w.OutNames.set(k, QStringLiteral("Out %1").arg(k));
    }
    w.InputCount = int16_t(inputs.size());
    w.InUnits.set(0, 0);
    w.InChannels.set(0, 0);
    w.InNames.set(0, QStringLiteral("Unassigned"));
    for (int n = 1; n <= inputs.size(); ++n) {
        w.InUnits.set(n, int16_t(inputs[n - 1].first));
        w.InChannels.set(n, int16_t(inputs[n - 1].second));
        w.InNames.set(n, QStringLiteral("In %1").arg(n));
    }
}

// Opens the line to the harness's simulator and marks the window online.
inline bool openLine(WindowHarness &h)
{
    h.port.setAddress(ParseDeviceAddress(h.sim.devicePath(), {}).address);
    if (!h.port.open()) {
        return false;
    }
    h.w().Online = true;
    h.sim.mark();
    return true;
}
