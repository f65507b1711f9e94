#pragma once
// Where a file reached through symbolic links really lies. Every writer writes the file at the end of
// the chain, its temporaries beside that file, and leaves each link as it was, as an editor does: a
// rename onto a link's own name would put a plain file in the link's place and leave the file it
// named behind, never written again.

#include <string>

// The file the system opens for path, as a path with no link and no "." or ".." left in it: path
// itself when it holds none; a relative link is taken from the real folder of the link that holds it
// and ".." from the real folder it follows, as the system takes them; a link to a file not made yet
// ends where that file is to be, and a folder not made yet is followed as far as it is there. A
// library that tidies a path by its text alone (QSettings, QDir) so reaches the same file the system
// does. Empty with errno set when the chain cannot be followed: ELOOP for links that lead round in a
// loop or more than the system follows for the name (the links of its folders and of the folders the
// links name counted too: the name could not be opened), ENOENT for ".." past a folder that is not there, the
// system's reason when a link or folder cannot be read.
std::string FinalPathOf(const std::string &path);
