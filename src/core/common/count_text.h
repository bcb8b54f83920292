#pragma once

#include <QString>
#include <QStringView>

// A count with its noun as a log line says it: "1 client", "0 clients", "2 clients".
[[nodiscard]] QString CountText(qint64 count, QStringView one, QStringView many);
