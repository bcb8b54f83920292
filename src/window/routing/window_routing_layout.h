#pragma once

#include "core/routing/table_compare.h"

class frmVorn6Main;

// The outputs and inputs the window read from its configuration, for comparing tables.
[[nodiscard]] RoutingLayout WindowRoutingLayout(const frmVorn6Main &window);
