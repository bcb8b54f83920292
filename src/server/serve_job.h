#pragma once

#include "server/serve_line.h"

// "vorn6 serve": the router server on the configured tally line until SIGTERM or SIGINT.
// Called before any application object exists; returns the exit status: 0 after a signal,
// 1 when it cannot start (no usable configuration, a face that cannot listen, an operators file
// that cannot be used), 3 when another instance holds the line.
[[nodiscard]] int RunServe(const ServeLine &line);

// "vorn6 serve --add-operator NAME": asks for the password twice without echo and writes the
// operator into the --web-operators file. Needs no device and no configuration; returns the
// exit status.
[[nodiscard]] int AddOperator(const ServeLine &line);
