#pragma once
// One distinct text of a column or list with the range of rows (or items) where it occurs: the first,
// the last and how many.

#include "core/geomutils.h"

#include <string>

struct UniqueValue {
    std::string text;
    MinMax rows;
};
