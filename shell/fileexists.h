#pragma once

// The file test lives with the series loader; the shell reaches it here too.
#include "engine/fileexists.h"
