/*
 * Finds the image that a raster table names and, if it is missing, offers to correct the table.
 * CheckRasterReference locates the File row and resolves its path, then reads the registration of
 * a picture, flags a grid, or tries RepairRasterReference. A repair rewrites the File line, saves
 * the table and loads it again through LoadTab. That load runs with repairDepth_ raised, and
 * CheckRasterReference stops repairing once the limit is reached.
 */
#include "tables/mapinfotab.h"

#include "core/constants.h"
#include "platform/interaction.h"
#include "tables/textcase.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Repairs read the table again; a table that keeps naming a missing image must not loop.
constexpr int MaxRepairDepth = 2;

// Absolute means a leading slash or a drive letter, as in C:.
bool IsAbsoluteReference(const std::string &reference)
{
    return (!reference.empty() && reference[0] == '/') || (reference.size() >= 2 && reference[1] == ':');
}

std::string FileNameOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The File line with its image path replaced, the rest of the line as it was; nullopt when the line is
// not the image's File line.
std::optional<std::string> WithImagePath(std::string_view line, const std::string &replacement)
{
    // The word must be followed by a blank, so a line starting with Filename is not taken.
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.size() < start + 5 ||
        !SameText(line.substr(start, 4), "File") || (line[start + 4] != ' ' && line[start + 4] != '\t'))
        return std::nullopt;
    const size_t open = line.find('"', start + 4);
    // Only the text between the quotes is exchanged; the indentation, the quotes and whatever
    // follows them are kept.
    const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close != std::string_view::npos)
        return std::string(line.substr(0, open + 1)) + replacement + std::string(line.substr(close));
    // An unquoted path: the word after File.
    const size_t path = line.find_first_not_of(" \t", start + 4);
    if (path == std::string_view::npos)
        return std::nullopt;
    // A path that ends the line has no blank after it, and the minimum turns that result into the
    // line's length.
    const size_t end = std::min(line.find_first_of(" \t", path), line.size());
    return std::string(line.substr(0, path)) + replacement + std::string(line.substr(end));
}

} // namespace

// Returns the name as it is spelt on disk when one is found, otherwise the path where the image
// was expected. The result may therefore not exist, and the caller has to check.
std::string ResolveRasterReference(const std::string &folder, const std::string &reference)
{
    const std::string ref = LocalPath(reference);
    if (ref.size() <= 1)
        return ref;
    std::string dir = LocalPath(folder);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    if (IsAbsoluteReference(ref)) {
        // An absolute path is used only if its file exists. Otherwise, and for any path with a
        // drive letter, the same file name is looked for in the table's folder, where a table
        // copied together with its image has it.
        if (ref[0] == '/')
            if (const auto onDisk = ResolvePathCase(ref); onDisk && AnsiFileExists(*onDisk))
                return *onDisk;
        const std::string inside = dir + FileNameOf(ref);
        return ResolvePathCase(inside).value_or(inside);
    }
    // Relative: it must stay inside the table's folder.
    const fs::path normal = fs::path(ref).lexically_normal();
    // Normalising moves any climb out of the folder to the front: a/../../b.tif becomes ../b.tif,
    // so testing the first component is enough. Such a reference keeps only its file name.
    const std::string first = normal.empty() ? std::string() : normal.begin()->string();
    const std::string inside = first == ".." ? dir + FileNameOf(ref) : dir + normal.generic_string();
    return ResolvePathCase(inside).value_or(inside);
}

// Decides what a table is once its rows are parsed. The reason passed in is shown only when there
// is no File row and no missing companion file explains the failure.
void TabGrid::CheckRasterReference(const std::string &reason)
{
    int fileRow = -1;
    for (int row = 0; row < RowCount && fileRow < 0; ++row)
        if (CellView(0, row) == "File")
            fileRow = row;
    if (fileRow < 0) {
        // No image line: this is a vector table that GDAL could not read, not a registration. A missing
        // companion file is the likely cause, and GDAL does not always name it.
        Loaded = false;
        std::vector<std::string> missing;
        if (SameText(Ext, ".tab"))
            for (const char *ext : {".dat", ".map"})
                if (!ResolvePathCase(Folder + Name + ext))
                    missing.push_back(Name + ext);
        std::string why = reason;
        if (missing.size() == 1)
            why = "its file " + missing[0] + " is missing";
        else if (missing.size() == 2)
            why = "its files " + missing[0] + " and " + missing[1] + " are missing";
        ShowError("The MapInfo table " + FileName + " cannot be read: " + why, "File Error");
        return;
    }
    const std::string reference = GetCell(1, fileRow);
    const std::string image = ResolveRasterReference(Folder, reference);
    // Set before ReadRegistration, which reads the picture's size from this path.
    RasterImage.Set(image, "");
    if (AnsiFileExists(image)) {
        const std::string ext = fs::path(image).extension().string();
        bool picture = false;
        for (std::string_view known : ImageExtensions)
            picture = picture || SameText(ext, known);
        // A grid is only flagged here; its control points are not read as a registration.
        if (SameText(ext, ".grd")) {
            GridRaster = true;
        } else if (!picture) {
            Loaded = false;
            std::string kinds;
            for (std::string_view known : ImageExtensions)
                kinds += std::string(known) + ", ";
            // The reason is stored and not shown here.
            RegistrationError = "The raster table " + FileName + " cannot be placed on the map: its image " +
                                image + " is of a kind this program does not show (it shows " + kinds +
                                "and .grd grids)";
        } else {
            ReadRegistration();
        }
        return;
    }
    // The depth is tested first, so at the limit the user is not asked again. After a repair the
    // nested load has already set the table's state, which must not be overwritten by the line
    // below.
    if (repairDepth_ < MaxRepairDepth && RepairRasterReference(reference))
        return;
    Loaded = false;
}

// Looks for an image with the table's own name, in the order of ImageExtensions. True means that
// the table was rewritten and loaded again; false leaves the caller to unload it.
bool TabGrid::RepairRasterReference(const std::string &reference)
{
    bool asked = false;
    for (std::string_view ext : ImageExtensions) {
        const auto candidate = ResolvePathCase(Folder + Name + std::string(ext));
        if (!candidate || !AnsiFileExists(*candidate))
            continue;
        const std::string replacement = FileNameOf(*candidate);
        if (!RepairReferences) {
            // The question already tells that the image is missing, so the message at the end is
            // then left out. Declining one candidate moves on to the next extension.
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
        // Without a backup the repair stops before any line has changed.
        if (!AnsiFileExists(backup) && !SaveLines(backup))
            return false;
        // Only the path of the File line: the same text may stand in other lines of the table.
        bool replaced = false;
        for (size_t i = 0; i < Lines.Count() && !replaced; ++i)
            if (auto line = WithImagePath(Lines.View(i), replacement)) {
                Lines.Set(i, std::move(*line));
                replaced = true;
            }
        if (!replaced)
            continue;
        // The cells are parsed from Lines and would otherwise still hold the old path.
        ParseTable();
        if (!SaveLines(FileName))
            return false;
        // Raised only around the nested load, so that a missing image met during it counts against
        // MaxRepairDepth.
        ++repairDepth_;
        LoadTab(FileName, false);
        --repairDepth_;
        return true;
    }
    if (!asked)
        ShowError("The image " + reference + " that " + FileName + " names does not exist.", "File Error");
    return false;
}
