#pragma once
// The table viewer's "3D" tab: its "Bounds" page works with a variable-cell mesh file. It writes the
// bounds file, exports the mesh outline and plan cells as MapInfo tables and the cell-boundary planes as
// 3-D lines, draws the mesh in plan and two sections (each picture draggable), and floors a model file.
// The work itself is model/meshtools.h; the loaded table comes from the viewer's document.

#include "core/ui/objectmover.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class MeshPage;
}
class QLabel;
class QLineEdit;
class QTabWidget;
class ViewerDocument;
enum class ChangedFileRule;

class MeshPage : public QWidget {
    Q_OBJECT
public:
    MeshPage(const ViewerDocument *document, QWidget *parent = nullptr);
    ~MeshPage() override;

    void Button21Click(); // Create Bounds File
    void Button22Click(); // Export MapInfo Bounds
    void Button23Click(); // Export 3D Lines of Cell Boundaries
    void Button26Click(); // Export XY Rectangles
    void Button27Click(); // Display Mesh
    void ButtonFloorModelClick();

    // The edit of that object name ("LabeledEditMesh" and the like).
    QLineEdit *Edit(const char *name) const;
    QTabWidget *PageControl6() const;
    // The picture of a view (0 XY, 1 XZ, 2 YZ); null before the first display.
    QLabel *MeshImage(int view) const { return images_[static_cast<size_t>(view)]; }

    // The coordinate system of an export; nothing when the user cancels. The window sets the chooser.
    std::function<std::optional<std::string>()> ChooseCoordSys;
    // Asked before a file is read: false when it may not be (told). The window applies its rule to the
    // loaded table's file.
    std::function<bool(const std::string &file, ChangedFileRule rule)> MayReadAgain;

Q_SIGNALS:
    void StatusText(const std::string &text);

private:
    void ExportTab(bool outline);
    // The loaded table's file is read as the window's rule for a changed file allows.
    bool MayRead(const std::string &file);

    std::unique_ptr<Ui::MeshPage> ui_;
    const ViewerDocument *document_;
    std::array<QLabel *, 3> images_{};
    std::array<ObjectMover, 3> movers_;
};
