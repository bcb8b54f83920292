#pragma once

#include <QDateTime>
#include <QString>

// What the comparison says about the table it compares: when it was last read from the
// device, and what replaced its routes since (change, at changedAt; "" for nothing).
[[nodiscard]] QString TableTimeText(const QDateTime &readAt, const QString &change,
                                    const QDateTime &changedAt);
