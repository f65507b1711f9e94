#include "model/interpline.h"

void InterpLine::Clear()
{
    for (auto &[station, node] : Nodes)
        node.Deleted = 1;
    Loaded = 0;
}

int InterpLine::CountNodes() const
{
    int n = 0;
    for (const auto &[station, node] : Nodes)
        n += node.Deleted == 0;
    return n;
}

bool InterpLine::LoadCSV(const std::string &, ModelSection *, bool)
{
    // The file reader comes with the interpretation files; until then nothing is read.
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

int InterpLine::Draw(QImage &, ModelSection &, bool, bool)
{
    return 0;
}
