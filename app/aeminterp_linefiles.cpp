// The line-file tools' controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/linefilecontroller.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "platform/uitext.h"

// Lets the line-file tools reach the project's line list, read options, settings and progress
// display through callbacks, each of which reads the window's state at the time it is called.
void TMainForm::ConnectLineFileTools()
{
    const LineFileControls controls{FileMenu, TabSheetFileTools, TabSheetRLSlices};
    const LineFileHostState state{FileListFolder,
                                  DialogFolder,
                                  [this] {
                                      // Built anew at each call, so the paths follow the list as
                                      // it then stands; an empty list gives no paths.
                                      std::vector<std::string> paths;
                                      for (const std::string &name : Data->ItemTexts())
                                          paths.push_back(Data->FullPath(name));
                                      return paths;
                                  },
                                  [] { return ReadOptionsFrom(Globals); },
                                  [this] { return ProjectSettingsPath(); },
                                  [this] { SaveSettings(); },
                                  [this](int count) { StartProgress(count, false); },
                                  [this] { StepProgress(); },
                                  [this](const std::string &caption) { setWindowTitle(ToUi(caption)); },
                                  [this](const std::string &text) {
                                      // Panel 12 also shows the grid surface's file, which this
                                      // text replaces. The repaint draws it at once, where an
                                      // ordinary update would wait for the event loop during a
                                      // long run.
                                      StatusPanels->SetText(12, text);
                                      StatusPanels->repaint();
                                  }};
    LineFileCommands = new LineFileController(controls, state, this);
}
