// The inversion set-up's writes through the central line.

#include "app/aeminterp.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectionstyle.h"

LineWriteResult TMainForm::WriteCentralLine(const DatabaseWriter &write)
{
    const int central = View.CentralLine();
    AEMDataSet *ds = Data->GetDataSet(central);
    if (!ds) {
        LineWriteResult none;
        none.Reason = "no line is shown";
        return none;
    }
    LineWriteResult result;
    {
        HourGlass hourGlass;
        ds->FilePath = Data->FullPath(Data->ItemText(central));
        ds->Section()->FilePath = ds->FilePath;
        result = WriteThroughLine(*ds, Data->LineDirectionsFromTable, ReadOptionsFrom(Globals), write);
    }
    // Loaded again as displayed, also after a write that did not run: the line never stays closed.
    LoadSectionFile(View.CentralPosition());
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
    return result;
}
