// Reading and writing the interpretation file of a surface.
#include "model/interpline.h"

bool InterpLine::LoadCSV(const std::string &, ModelSection *, bool)
{
    Loaded = 0;
    return false;
}

void InterpLine::Save()
{
    SaveCSV(FileName, false);
}

void InterpLine::SaveCSV(const std::string &, bool) {}

bool InterpLine::LoadGrid(const std::string &, ModelSection &)
{
    return false;
}
