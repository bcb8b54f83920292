#pragma once

#include "server/videohub/videohub_access.h"

#include <QString>
#include <QStringList>

#include <optional>

inline constexpr int MaxVerifyEveryMinutes = 7 * 24 * 60;

// "vorn6 serve": the router server, or with --add-operator the operators file's editor.
struct ServeLine
{
    QString configFile; // --config FILE, "" when not given
    QString device;     // --device ADDRESS, "" when not given
    QString trafficLog; // --log FILE, "" when not given
    ListenAddress videohub;
    AllowList allow; // empty: every address
    // --verify-every in milliseconds; 0: never.
    qint64 verifyEveryMs = 0;
    std::optional<ListenAddress> web; // off when not given
    QString webCertificate;
    QString webKey;
    QString webOperators;
    QString addOperator; // NAME: write that operator into --web-operators and end
    QString errorText;   // why the line is not usable; "" when it is
};

// arguments: the whole argument list, program name first, "serve" among them.
[[nodiscard]] ServeLine ParseServeLine(const QStringList &arguments);
