#pragma once
// The utility functions in one include: number and text conversion, colours, canvas text and image
// files.

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
