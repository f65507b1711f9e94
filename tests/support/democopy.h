#pragma once
// A copy of the example project in a fresh temporary folder, for a test that opens it: the program
// writes its settings and outputs into the project it opens, and the example must stay as committed.

#include "tests/support/tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class DemoCopy {
public:
    DemoCopy()
    {
        std::error_code ec;
        std::filesystem::copy(std::filesystem::path(KORVEL_SOURCE_DIR) / "examples" / "demo", folder_.Path(),
                              std::filesystem::copy_options::recursive, ec);
        if (ec)
            ADD_FAILURE() << "cannot copy the example project: " << ec.message();
    }

    // The copy's folder, without a trailing '/'.
    const std::string &Path() const { return folder_.Path(); }

private:
    TempFolder folder_;
};
