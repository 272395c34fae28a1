#include "shell/recentfiles.h"

// The recent-file list is filled in by its own command set; until then a montage run's
// wrap-up has nothing to add it to.
void addRecentFile(const QString& name)
{
    (void)name;
}
