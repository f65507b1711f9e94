#include "model/annotline.h"

bool AnnotLine::LoadCSV(const std::string &, ModelSection **)
{
    // The file reader comes with the annotation files; until then nothing is read.
    return false;
}

void AnnotLine::SaveCSV(const std::string &) {}

void AnnotLine::Save()
{
    SaveCSV(FileName);
}

int AnnotLine::Draw(QImage &, ModelSection &)
{
    return 0;
}

void AnnotLine::Clear()
{
    PositionsCompleted = false;
}
