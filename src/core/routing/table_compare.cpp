/*
 * Compares two lists of route strings by the route each output ends up with, not record by record.
 * finalRoutes first reduces a list to one route per output address, and sameRoute decides whether
 * two of them agree. CompareTables collects the disagreements by address and then hands them to
 * the configured outputs in order, removing each as it is listed, so that what remains belongs to
 * outputs without a configuration. The other functions reuse these steps to narrow the result
 * after a partial load, to list routes by output and to word a route for display.
 */
#include "core/routing/table_compare.h"

#include "core/routing/route_cells.h"
#include "core/routing/route_string.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

using Address = std::pair<int16_t, int16_t>;

// The route each output ends with after the records were applied in order.
std::map<Address, QString> finalRoutes(const QStringList &records)
{
    // The map sorts by unit and then channel, which later gives the unconfigured outputs their
    // order.
    std::map<Address, QString> routes;
    for (const QString &record : records) {
        if (record.isEmpty()) {
            continue;
        }
        const RouteFields f = ParseRouteString(record);
        const Address address{f.outUnit, f.outChannel};
        if (f.inUnit <= 0) {
            // A clearing record also removes what earlier ones set: input 5/1 followed by input
            // 0/0 for the same output leaves no entry, just as if neither had been there.
            routes.erase(address);
        } else {
            routes[address] = record;
        }
    }
    return routes;
}

bool sameRoute(const QString &a, const QString &b)
{
    // Two missing routes agree, and a missing one differs from any present one; without this test
    // an empty string would be parsed as all zeros.
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    const RouteFields x = ParseRouteString(a);
    const RouteFields y = ParseRouteString(b);
    if (x.inUnit != y.inUnit || x.inChannel != y.inChannel || x.boolMode != y.boolMode) {
        return false;
    }
    // In mode 0 the second input's fields may differ without the routes differing.
    return x.boolMode == 0 || (x.boolInUnit == y.boolInUnit && x.boolInChannel == y.boolInChannel);
}

QString inputName(int16_t unit, int16_t channel, const QList<NamedAddress> &inputs)
{
    const auto found = std::find_if(inputs.cbegin(), inputs.cend(), [&](const NamedAddress &input) {
        return input.unit == unit && input.channel == channel;
    });
    if (found == inputs.cend() || found->name.isEmpty()) {
        return InputAddressText(unit, channel);
    }
    return found->name;
}

} // namespace

QList<RouteDifference> CompareTables(const QStringList &table, const QStringList &file,
                                     const RoutingLayout &layout, const QList<int> &unknownOutputs)
{
    const std::map<Address, QString> inTable = finalRoutes(table);
    const std::map<Address, QString> inFile = finalRoutes(file);

    std::map<Address, RouteDifference> byAddress;
    auto consider = [&](const Address &address) {
        // An address held by both tables comes up in both loops below; one already found to differ
        // is not compared again.
        if (byAddress.count(address) != 0) {
            return;
        }
        const auto t = inTable.find(address);
        const auto f = inFile.find(address);
        const QString tableRoute = t == inTable.end() ? QString() : t->second;
        const QString fileRoute = f == inFile.end() ? QString() : f->second;
        if (!sameRoute(tableRoute, fileRoute)) {
            // Number 0 and the empty name stay as they are unless a configured output claims the
            // entry further down.
            byAddress[address] = RouteDifference{0, address.first, address.second, {}, tableRoute, fileRoute};
        }
    };
    for (const auto &[address, route] : inTable) {
        consider(address);
    }
    for (const auto &[address, route] : inFile) {
        consider(address);
    }

    QList<RouteDifference> differences;
    for (int k = 1; k <= layout.outputs.size(); ++k) {
        const NamedAddress &output = layout.outputs.at(k - 1);
        const Address address{output.unit, output.channel};
        const auto found = byAddress.find(address);
        // This is tested before the difference, so an output of unknown route is listed even where
        // both tables hold the same.
        if (unknownOutputs.contains(k)) {
            // The file's route comes from inFile, because byAddress has no entry where the two
            // sides agreed.
            const auto f = inFile.find(address);
            differences.append(RouteDifference{k,
                                               output.unit,
                                               output.channel,
                                               output.name,
                                               {},
                                               f == inFile.end() ? QString() : f->second,
                                               false});
            // Taking the entry out keeps the address from being listed again by a later row or by
            // the closing loop.
            if (found != byAddress.end()) {
                byAddress.erase(found);
            }
        } else if (found != byAddress.end()) {
            RouteDifference difference = found->second;
            difference.output = k;
            difference.name = output.name;
            differences.append(difference);
            // With outputs 2 and 6 on one address, output 2 takes the difference and output 6
            // finds nothing left.
            byAddress.erase(found);
        }
    }
    for (const auto &[address, difference] : byAddress) {
        differences.append(difference);
    }
    return differences;
}

QList<RouteDifference> LoadedTableDifferences(const QStringList &table, const QStringList &loaded,
                                              const RoutingLayout &layout, bool partial)
{
    QList<RouteDifference> differences = CompareTables(table, loaded, layout);
    if (partial) {
        std::set<Address> named;
        for (const QString &record : loaded) {
            const RouteFields f = ParseRouteString(record);
            // The names come from the raw records, not from finalRoutes, so an output that the
            // load cleared still counts as named and a route left on it is reported.
            named.insert({f.outUnit, f.outChannel});
        }
        // Outputs the partial load did not mention drop out here; their absence from the loaded
        // records would otherwise show as a difference.
        differences.removeIf([&named](const RouteDifference &d) {
            return named.count({d.outUnit, d.outChannel}) == 0;
        });
    }
    return differences;
}

QStringList OutputRoutes(const QStringList &records, const RoutingLayout &layout)
{
    const std::map<Address, QString> routes = finalRoutes(records);
    QStringList byOutput;
    // Nothing is used up here, so outputs sharing an address each get its route, unlike in
    // CompareTables.
    for (const NamedAddress &output : layout.outputs) {
        const auto found = routes.find(Address{output.unit, output.channel});
        byOutput.append(found == routes.end() ? QString() : found->second);
    }
    return byOutput;
}

QString RouteCellText(const QString &route, const QList<NamedAddress> &inputs)
{
    if (route.isEmpty()) {
        return {};
    }
    const RouteFields f = ParseRouteString(route);
    // A string can be present and still mean no route, when its first input unit is 0 or less.
    if (f.inUnit <= 0) {
        return {};
    }
    QString text = inputName(f.inUnit, f.inChannel, inputs);
    // For modes other than 1 and 2 only the first input is shown, although sameRoute does compare
    // the second input of any mode but 0.
    if (f.boolMode == 1 || f.boolMode == 2) {
        text += f.boolMode == 1 ? QLatin1String(" & ") : QLatin1String(" || ");
        text += inputName(f.boolInUnit, f.boolInChannel, inputs);
    }
    return text;
}
