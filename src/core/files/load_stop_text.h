#pragma once

#include "core/common/work_stop.h"

#include <QString>

// The "Load Stopped" text for a load of file that stopped after run.done of inFile
// records. stoppedRecord is the record it stopped at: the one sent and not answered, or
// the first one not sent.
[[nodiscard]] QString LoadStoppedText(const QString &file, const WorkRun &run, qsizetype inFile,
                                      const QString &stoppedRecord);

// The "Load Stopped" text of Load Differences from file, stopped at the output stoppedAt
// (its name, or its address) after run.done of the differing outputs.
[[nodiscard]] QString DifferencesStoppedText(const QString &file, const WorkRun &run,
                                             const QString &stoppedAt, qsizetype differing);

// The text for the undo (or redo) of a step of several routes that stopped at the output
// stoppedAt after run.done of its routes; such a step is no longer in the undo history.
[[nodiscard]] QString StepStoppedText(bool undo, const QString &step, const QString &stoppedAt,
                                      const WorkRun &run, int routes);

// The file label after a load: the file's name when all of it was loaded, otherwise
// "stopped: NAME, records 1–K" ("stopped: NAME, no record" when none was).
[[nodiscard]] QString LoadedFileLabel(const QString &name, int loaded, bool whole);
