#pragma once

#include "core/common/fixed_table.h"
#include "core/routing/address_rows.h"
#include "core/routing/route_certainty.h"
#include "core/routing/table_compare.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The program's copy of the routing table and the rows it is kept in: the configured output
// rows 1..outputCount and input rows 0..inputCount (row 0 "Unassigned") by name and address;
// per output row its route string (localMaps), the input cells its list row shows (outMaps,
// boolMaps) and how sure the program is of it; the device's entries as the last reading found
// them (rawMaps, mapStrings of them); and whether routes were changed offline since the last
// save or complete reading.
class RoutingTable
{
public:
    FixedTable<int16_t> outUnits;
    FixedTable<int16_t> outChannels;
    FixedTable<QString> outNames;
    int16_t outputCount = 0;

    FixedTable<int16_t> inUnits;
    FixedTable<int16_t> inChannels;
    FixedTable<QString> inNames;
    int16_t inputCount = 0;

    FixedTable<QString> localMaps;
    FixedTable<QString> outMaps;
    FixedTable<QString> boolMaps;
    FixedTable<QString> rawMaps;
    int16_t mapStrings = 0;
    FixedTable<RouteCertainty> certainties;

    // The first output row (1..outputCount) of the address; outputCount + 1 (at least 1),
    // the spare row, when no configured output has it.
    [[nodiscard]] int16_t outputRow(int unit, int channel);
    // The first input row (0..inputCount) of the address; inputCount + 1 when none has it.
    [[nodiscard]] int16_t inputRow(int unit, int channel);

    // No route and nothing unsure on rows 0..outputCount.
    void clearRoutes();
    // Sets the certainty of every output row of the address.
    void setCertainty(int unit, int channel, RouteCertainty certainty);
    [[nodiscard]] bool hasUnconfirmedRoutes() const;
    // The outputs whose routes are not known (shown as "?").
    [[nodiscard]] int unknownRouteCount() const;

    // The routes of rows 1..outputCount in row order ("" for no route).
    [[nodiscard]] QStringList records() const;
    // The configured rows by name and address, for comparing tables and route sheets.
    [[nodiscard]] RoutingLayout layout() const;
    // The records an offline save writes: records() without the outputs of no route (or of
    // a route not known).
    [[nodiscard]] QStringList offlineRecords() const;

    // Offline the program's copy is the only table: a change is lost unless it is saved.
    void markChanged(bool online);
    // A save or a complete reading holds the routes now.
    void markSaved() { m_changedOffline = false; }
    [[nodiscard]] bool changedOffline() const { return m_changedOffline; }

private:
    AddressRows m_outputRows;
    AddressRows m_inputRows;
    bool m_changedOffline = false;
};
