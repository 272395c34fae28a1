#pragma once

// How a "Create Image" run ended, for the commands that run it pass after pass (the method
// comparison and the searches stop on a failed pass).
enum class MontageRunEnd {
    Completed, // the wrap-up ran: a montage was made, or the project pass arranged the windows
    EndedWithMessage, // one of the run's own ends: the naming, missing-file, invalid-picture or
                      // minimum-area message, or the maximum area's silent stop
    Failed,           // a failure was reported with the generic message
};
