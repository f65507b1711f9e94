#pragma once
// The utility functions in one include: number and text conversion, colours, canvas text and image
// files, registry settings.

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
