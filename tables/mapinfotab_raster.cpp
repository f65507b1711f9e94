#include "tables/mapinfotab.h"

#include "core/constants.h"
#include "platform/interaction.h"
#include "tables/textcase.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Repairs read the table again; a table that keeps naming a missing image must not loop.
constexpr int MaxRepairDepth = 2;

bool IsAbsoluteReference(const std::string &reference)
{
    return (!reference.empty() && reference[0] == '/') || (reference.size() >= 2 && reference[1] == ':');
}

std::string FileNameOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string ResolveRasterReference(const std::string &folder, const std::string &reference)
{
    const std::string ref = LocalPath(reference);
    if (ref.size() <= 1)
        return ref;
    std::string dir = LocalPath(folder);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    if (IsAbsoluteReference(ref)) {
        if (ref[0] == '/')
            if (const auto onDisk = ResolvePathCase(ref); onDisk && AnsiFileExists(*onDisk))
                return *onDisk;
        const std::string inside = dir + FileNameOf(ref);
        return ResolvePathCase(inside).value_or(inside);
    }
    // Relative: it must stay inside the table's folder.
    const fs::path normal = fs::path(ref).lexically_normal();
    const std::string first = normal.empty() ? std::string() : normal.begin()->string();
    const std::string inside = first == ".." ? dir + FileNameOf(ref) : dir + normal.generic_string();
    return ResolvePathCase(inside).value_or(inside);
}

void TabGrid::CheckRasterReference(const std::string &reason)
{
    int fileRow = -1;
    for (int row = 0; row < RowCount && fileRow < 0; ++row)
        if (CellView(0, row) == "File")
            fileRow = row;
    if (fileRow < 0) {
        // No image line: this is a vector table that GDAL could not read, not a registration.
        Loaded = false;
        ShowError("The MapInfo table " + FileName + " cannot be read: " + reason, "File Error");
        return;
    }
    const std::string reference = GetCell(1, fileRow);
    const std::string image = ResolveRasterReference(Folder, reference);
    RasterImage.Set(image, "");
    if (AnsiFileExists(image)) {
        const std::string ext = fs::path(image).extension().string();
        bool picture = false;
        for (std::string_view known : ImageExtensions)
            picture = picture || SameText(ext, known);
        if (SameText(ext, ".grd"))
            GridRaster = true;
        else if (!picture)
            Loaded = false;
        else
            ReadRegistration();
        return;
    }
    if (repairDepth_ < MaxRepairDepth && RepairRasterReference(reference))
        return;
    Loaded = false;
}

bool TabGrid::RepairRasterReference(const std::string &reference)
{
    bool asked = false;
    for (std::string_view ext : ImageExtensions) {
        const auto candidate = ResolvePathCase(Folder + Name + std::string(ext));
        if (!candidate || !AnsiFileExists(*candidate))
            continue;
        const std::string replacement = FileNameOf(*candidate);
        if (!RepairReferences) {
            asked = true;
            const std::string question =
                "Image reference in .TAB file is: " + reference + "\n DOES NOT EXIST!" +
                "\n and may differ to the .TAB name: " + NameExt +
                "\n\n Do you want to update the tab file to use: " + replacement + "?";
            if (UserInteraction().Ask(question, "Confirm Update TAB file", Buttons::OkCancel,
                                      Answer::Cancel) != Answer::Ok)
                continue;
        }
        // The first backup holds the table as it came; a later repair keeps it.
        const std::string backup = Folder + Name + ".tab_bak";
        if (!AnsiFileExists(backup) && !SaveLines(backup))
            return false;
        if (!ReplaceAllText(reference, replacement))
            continue;
        if (!SaveLines(FileName))
            return false;
        ++repairDepth_;
        LoadTab(FileName, false);
        --repairDepth_;
        return true;
    }
    if (!asked)
        ShowError("The image " + reference + " that " + FileName + " names does not exist.", "File Error");
    return false;
}
