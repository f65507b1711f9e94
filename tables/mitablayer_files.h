#pragma once
// The files GDAL writes a table into go through blocks held in memory (mitablayer_files.cpp says why).

#include <string>

// The name to give GDAL for a file at path.
std::string BlockCachedPath(const std::string &path);
// Whether a file whose path starts with base could not be written since the last ask; reason then names
// the file and says why.
bool BlockCachedWritesFailed(const std::string &base, std::string &reason);
