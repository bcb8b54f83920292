#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A tally output or input as the configuration names it.
struct NamedAddress
{
    QString name;
    int16_t unit = 0;
    int16_t channel = 0;
};

// The configured routing points: outputs[k - 1] is output k, inputs[n] is input row n
// (row 0 is "Unassigned", unit 0, channel 0).
struct RoutingLayout
{
    QList<NamedAddress> outputs;
    QList<NamedAddress> inputs;
};

// One output whose route differs between the two tables compared.
struct RouteDifference
{
    int output = 0; // the output's number in the configuration, 0 when it is not configured
    int16_t outUnit = 0;
    int16_t outChannel = 0;
    QString name;           // the configured name, "" when the output is not configured
    QString tableRoute;     // the route string the table holds for the output, "" for none
    QString fileRoute;      // the same for the file
    bool tableKnown = true; // false when the table does not know the output's route ("?")
};

// Compares two routing tables output by output: `table` (the device's entries in its
// order, or the window's copy) and `file` (the records of a tally matrix file). Each is
// a list of route strings applied in order, so a later entry for an output replaces an
// earlier one, as a table read and a load do; empty records are skipped. A route whose
// first input unit is 0 or less is no route: a load clears such an output.
//
// Two routes agree when their first input and boolean mode agree and, for an AND or OR
// route (any mode but 0), their second input too. The map enable field is not compared:
// the output test switches it off for a while and every load sets it again.
//
// A configured output in unknownOutputs (numbers from 1) is one whose route the table does
// not know: it is listed whatever the file holds, with tableKnown false and no table route.
//
// Returns the outputs whose routes disagree or are not known: configured outputs in their
// numbered order (a duplicated address belongs to its first row, as the row searches find
// it), then outputs the configuration does not name, by unit and channel. Empty when the
// tables agree.
[[nodiscard]] QList<RouteDifference> CompareTables(const QStringList &table, const QStringList &file,
                                                   const RoutingLayout &layout,
                                                   const QList<int> &unknownOutputs = {});

// What the table read back after a load differs in from the records loaded: every output
// after a full load; after a partial one only the outputs the records name, as the others
// kept their routes.
[[nodiscard]] QList<RouteDifference> LoadedTableDifferences(const QStringList &table,
                                                            const QStringList &loaded,
                                                            const RoutingLayout &layout, bool partial);

// The route each configured output ends with once the records were applied in order, as
// a table read or a load leaves it: element k - 1 for output k, "" for no route.
[[nodiscard]] QStringList OutputRoutes(const QStringList &records, const RoutingLayout &layout);

// A route in the words of the window's lists: the first input's name and, for an AND or
// OR route, "&" or "||" and the second input's name ("Camera 1 & Camera 2"). An input the
// configuration does not name (or names with nothing) is written "unit:channel". No route
// gives "".
[[nodiscard]] QString RouteCellText(const QString &route, const QList<NamedAddress> &inputs);
