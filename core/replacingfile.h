#pragma once
// The replacing file of the platform, whose sweeps know core's sets of files (core/temporaries.h).

#include "core/temporaries.h"
#include "platform/replacingfile.h"
