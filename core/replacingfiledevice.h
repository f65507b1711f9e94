#pragma once
// The replacing file device of the platform, whose sweeps know core's sets of files
// (core/temporaries.h).

#include "core/temporaries.h"
#include "platform/replacingfiledevice.h"
