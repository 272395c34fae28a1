#pragma once

#include <QString>

// The per-user configuration folder: $QUORVIX_CONFIG_DIR when set, else
// $XDG_CONFIG_HOME/Quorvix (~/.config/Quorvix when that is unset). Created (mode 0700) on
// first use; returned even when it cannot be created, so writes fail and are reported there.
QString configFolder();
