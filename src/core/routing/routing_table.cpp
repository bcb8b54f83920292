/*
 * Keeps the program's routes and the configured rows in parallel tables that share one row number.
 * Output loops start at 1, while input rows start at 0 for "Unassigned". The address searches go
 * through the two AddressRows members, and the counts bound every search and loop.
 */
#include "core/routing/routing_table.h"

#include <algorithm>

int16_t RoutingTable::outputRow(int unit, int channel)
{
    const int row = m_outputRows.find(outUnits, outChannels, 1, outputCount, unit, channel);
    // With 4 outputs an unmatched address gives row 5, so callers must compare the result with
    // outputCount before taking it as configured.
    return int16_t(row < 0 ? std::max(1, outputCount + 1) : row);
}

int16_t RoutingTable::inputRow(int unit, int channel)
{
    const int row = m_inputRows.find(inUnits, inChannels, 0, inputCount, unit, channel);
    return int16_t(row < 0 ? std::max(0, inputCount + 1) : row);
}

void RoutingTable::clearRoutes()
{
    // Row 0 is cleared too, although the other output loops begin at 1.
    for (int i = 0; i <= outputCount; ++i) {
        outMaps.set(i, QString());
        localMaps.set(i, QString());
        certainties.set(i, RouteCertainty::Known);
    }
}

void RoutingTable::setCertainty(int unit, int channel, RouteCertainty certainty)
{
    // There is no early exit, so rows that share one address all get the same certainty, not only
    // the one outputRow finds.
    for (int k = 1; k <= outputCount; ++k) {
        if (outUnits.value(k) == unit && outChannels.value(k) == channel) {
            certainties.set(k, certainty);
        }
    }
}

bool RoutingTable::hasUnconfirmedRoutes() const
{
    for (int k = 1; k <= outputCount; ++k) {
        if (certainties.value(k) == RouteCertainty::Unconfirmed) {
            return true;
        }
    }
    return false;
}

int RoutingTable::unknownRouteCount() const
{
    int unknown = 0;
    for (int k = 1; k <= outputCount; ++k) {
        if (certainties.value(k) != RouteCertainty::Known) {
            ++unknown;
        }
    }
    return unknown;
}

QStringList RoutingTable::records() const
{
    QStringList records;
    for (int k = 1; k <= outputCount; ++k) {
        records.append(localMaps.value(k));
    }
    return records;
}

RoutingLayout RoutingTable::layout() const
{
    RoutingLayout layout;
    for (int k = 1; k <= outputCount; ++k) {
        // Output k lands at list index k - 1, whereas inputs start at row 0 and so keep index and
        // row equal.
        layout.outputs.append({outNames.value(k), outUnits.value(k), outChannels.value(k)});
    }
    for (int n = 0; n <= inputCount; ++n) {
        layout.inputs.append({inNames.value(n), inUnits.value(n), inChannels.value(n)});
    }
    return layout;
}

QStringList RoutingTable::offlineRecords() const
{
    QStringList kept = records();
    kept.removeAll(QString());
    return kept;
}

void RoutingTable::markChanged(bool online)
{
    // An online change leaves an earlier offline mark standing; only markSaved takes it away.
    if (!online) {
        m_changedOffline = true;
    }
}
