#pragma once
// Where a file reached through symbolic links really lies. Every writer writes the file at the end of
// the chain, its temporaries beside that file, and leaves each link as it was, as an editor does: a
// rename onto a link's own name would put a plain file in the link's place and leave the file it
// named behind, never written again.

#include <string>

// The end of path's chain of links: path itself when it is no link; a relative link is taken from the
// folder of the link that holds it; a link to a file not made yet ends where that file is to be.
// Empty with errno set when the chain cannot be followed: ELOOP for links that lead round in a
// loop (or more than the system follows), the system's reason when a link cannot be read.
std::string FinalPathOf(const std::string &path);
