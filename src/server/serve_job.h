#pragma once

#include "server/serve_line.h"

// "vorn6 serve --add-operator NAME": asks for the password twice without echo and writes the
// operator into the --web-operators file. Needs no device and no configuration; returns the
// exit status.
[[nodiscard]] int AddOperator(const ServeLine &line);
