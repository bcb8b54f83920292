#pragma once

#include <QString>
#include <QStringList>

// The numbered entries of the configuration ("Output k", "Input k") that the reader had to
// guess at, each named once in the order of the file: a value with fewer than three fields,
// a unit or channel that is no whole number from 1 to 999, an address that an earlier entry
// of the same kind already has (the later one is named), and a name that opens a quote and
// is cut at a comma inside it (a name cannot hold a comma). values: entry k's value at
// index k - 1. Nothing for entries that read as written.
[[nodiscard]] QStringList EntryWarnings(const QString &word, const QStringList &values);

// The lines the "Configuration Warning" adds for the numbered entries, or "" when every
// entry read as written and the file lists at least one output.
[[nodiscard]] QString EntriesWarning(const QStringList &outputValues, const QStringList &inputValues);
