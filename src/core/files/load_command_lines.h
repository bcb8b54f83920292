#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The command lines (before CR LF) that an online load of these records sends when the
// device answers every one: a full load first "Init" and one "Uenable" per enabled unit;
// then, for each of the first maxRecords records, "Map" (or "Res" and "ClrMap" when its
// input unit is 0 or less) and, for a record with a boolean mode other than 0, the
// boolean command after it (again "Res" and "ClrMap" for an input unit of 0 or less).
[[nodiscard]] QStringList LoadCommandLines(const QStringList &records, bool fullLoad,
                                           const QList<int16_t> &enabledUnits, qsizetype maxRecords);
