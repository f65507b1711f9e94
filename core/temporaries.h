#pragma once
// The writers' temporaries (platform/temporaries.h), with the sets of files that core writes into
// hidden folders: every core source that writes or reads through them includes this header, so the
// sweeps of every program that links one resume or remove such a folder (core/replacingfileset.h).

#include "core/replacingfileset.h"
#include "platform/temporaries.h"

inline const bool FileSetsSwept = (SetStaleFolderStep(&ResumeOrRemoveFileSet), true);
