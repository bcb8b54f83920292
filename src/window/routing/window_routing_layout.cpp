/*
 * Copies the window's names, units and channels into a layout that no longer depends on the
 * window's lists.
 */
#include "window/routing/window_routing_layout.h"

#include "window/app/frm_vorn6_main.h"

RoutingLayout WindowRoutingLayout(const frmVorn6Main &window)
{
    RoutingLayout layout;
    for (int k = 1; k <= window.OutputCount; ++k) {
        layout.outputs.append(
            {window.OutNames.value(k), window.OutUnits.value(k), window.OutChannels.value(k)});
    }
    // Inputs include entry 0, outputs start at 1.
    for (int n = 0; n <= window.InputCount; ++n) {
        layout.inputs.append({window.InNames.value(n), window.InUnits.value(n), window.InChannels.value(n)});
    }
    return layout;
}
