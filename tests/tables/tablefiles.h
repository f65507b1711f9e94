#pragma once
// Small files written for a test in a temporary folder.

#include "tests/support/tempfolder.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

class TableFolder {
public:
    std::string Path() const { return dir_.path().toStdString() + "/"; }
    // Writes the bytes as they are and answers the file's full path.
    std::string Write(const std::string &name, const std::string &bytes) const
    {
        const std::string path = Path() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    QTemporaryDir dir_;
};

inline std::string Fixture(const std::string &name)
{
    return std::string(KORVEL_FIXTURES) + "/tables/" + name;
}
