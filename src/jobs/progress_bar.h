#pragma once

#include <QString>

// "entry 412 [#######.............] of at most 999": the bar stands for the 999 entries
// a table can hold, width characters wide.
[[nodiscard]] QString ProgressBarText(int entry, int width);
