#pragma once

#include <QString>
#include <QStringList>

// An output under test as the operator knows it: its name and its address.
[[nodiscard]] QString TestOutputText(const QString &name, int unit, int channel);

// What the operator is told when the device did not confirm the end of the test of these
// outputs: they may still be lit, with their routes switched off.
[[nodiscard]] QString UnendedTestsText(const QStringList &outputs);
