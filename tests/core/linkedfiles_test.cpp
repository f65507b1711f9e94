// Files reached through symbolic links: every writer writes the file at the end of the links' chain,
// the file the system opens for the name, with its temporaries beside that file, and leaves each link
// as it was.

#include "core/myfile.h"
#include "core/namevaluelist.h"
#include "core/replacingfile.h"
#include "core/replacingfiledevice.h"
#include "core/replacingfileset.h"
#include "platform/registry.h"
#include "platform/settingsbatch.h"
#include "platform/settingsfile.h"
#include "platform/temporaries.h"
#include "tests/core/tempsettings.h"
#include "tests/support/linkchains.h"
#include "tests/support/tempfolder.h"

#include <QByteArray>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Links at a file's place, in its folder ("project" below), that lead into "shared" beside it.
struct Shape {
    const char *what;
    // Makes the links for the named file; the file they end at, empty for links that never end.
    std::function<std::string(const std::string &folder, const std::string &name)> make;
    // The folder itself is a link to a folder deeper elsewhere, so that ".." from the file's link
    // leads somewhere else than ".." from the folder as named.
    bool folderLinked = false;
    // Whether the system opens the name: one it refuses for its links is refused by every writer.
    bool opens = true;
};

// The folder the system takes for ".." of folder.
std::string Parent(const std::string &folder)
{
    // Resolves links before going up: if project is a link to real/a/b, the result is real/a, not
    // the folder that holds the link. The path need not exist yet, as weakly_canonical resolves
    // the part that does and only tidies the rest.
    return fs::weakly_canonical(folder).parent_path().string();
}

// The target is stored as given and need not exist. A relative one is later read from the link's
// own folder, not from the working directory. The folder of "at" must exist already, or
// create_symlink throws.
std::string Linked(const std::string &to, const std::string &at)
{
    fs::create_symlink(to, at);
    return at;
}

std::string Made(const std::string &path, const std::string &bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, bytes);
    return path;
}

// Built once, on the first call: the shapes written out here, followed by one for each link count
// above zero. A set of files calls make once per name in the same folder, so a shape must bear
// being made twice there under different names.
const std::vector<Shape> &Shapes()
{
    static const std::vector<Shape> shapes = {
        {"relative link to another folder",
         [](const std::string &folder, const std::string &name) {
             // For root/project/L1.tab the link reads ../shared/L1.tab and leads to
             // root/shared/L1.tab, the path returned as its end.
             Linked("../shared/" + name, folder + '/' + name);
             return Made(Parent(folder) + "/shared/" + name, "Old=1\r\n");
         }},
        {"absolute link",
         [](const std::string &folder, const std::string &name) {
             Linked(Parent(folder) + "/shared/" + name, folder + '/' + name);
             return Made(Parent(folder) + "/shared/" + name, "Old=1\r\n");
         }},
        {"chain of two through a third folder",
         [](const std::string &folder, const std::string &name) {
             // The middle folder has to exist before the second link is put in it. That link is
             // relative to middle, so it goes up once more and then into shared.
             fs::create_directories(Parent(folder) + "/middle");
             Linked("../middle/" + name, folder + '/' + name);
             Linked("../shared/" + name, Parent(folder) + "/middle/" + name);
             return Made(Parent(folder) + "/shared/" + name, "Old=1\r\n");
         }},
        {"link to a file not made yet",
         [](const std::string &folder, const std::string &name) {
             // Only the folder is made. The returned path names a file that the writer has to
             // create through the dangling link.
             fs::create_directories(Parent(folder) + "/shared");
             Linked("../shared/" + name, folder + '/' + name);
             return Parent(folder) + "/shared/" + name;
         }},
        {"link to another name",
         [](const std::string &folder, const std::string &name) {
             // The end has a name of its own, so a writer that took only the folder from the link
             // and kept the link's name would make a second file.
             Linked("../shared/real-" + name, folder + '/' + name);
             return Made(Parent(folder) + "/shared/real-" + name, "Old=1\r\n");
         }},
        {"folder link, and a relative link with \"..\" in it",
         [](const std::string &folder, const std::string &name) {
             // With the folder linked to real/a/b, ".." leads to real/a, so the file lies in
             // real/a/shared. Joining the paths as text would end in root/shared instead.
             Linked("../shared/" + name, folder + '/' + name);
             return Made(Parent(folder) + "/shared/" + name, "Old=1\r\n");
         },
         true},
        {"links in a loop",
         [](const std::string &folder, const std::string &name) {
             fs::create_directories(Parent(folder) + "/shared");
             // The two links name each other, so following them never ends. The empty result tells
             // the test that there is no file to read or expect.
             Linked(name + ".other", folder + '/' + name);
             Linked(name, folder + '/' + name + ".other");
             return std::string();
         },
         false, false},
    };
    static const std::vector<Shape> all = [] {
        std::vector<Shape> more = shapes;
        // A count of zero is left out, since it would put no link at the name. The lambda takes
        // its count by copy because it runs long after this loop.
        for (const LinkCount &count : LinkCounts())
            if (count.links > 0)
                more.push_back({count.what,
                                [count](const std::string &folder, const std::string &name) {
                                    return Made(ChainOfLinks(folder + '/' + name, count.links,
                                                             count.throughFolders, Parent(folder) + "/hops"),
                                                "Old=1\r\n");
                                },
                                count.folderLinked, count.opens});
        return more;
    }();
    return all;
}

// One way of writing files. The function gets the full paths and returns true only if every step
// reported success. Writers without names leave the paths unused and reach their file through the
// settings folder.
struct Writer {
    const char *what;
    std::vector<std::string> names; // in the project folder; empty: the program's own settings file
    std::function<bool(const std::vector<std::string> &paths)> write;
};

// Goes on to the save whatever the load returned, so a link to a file not made yet still gets its
// value. The save alone decides the result.
bool SaveList(const std::string &path)
{
    NameValueList list;
    list.LoadFromFile(path);
    list.SetValue("Key", "New");
    return list.SaveToFile(path);
}

// Takes no path: the test points KORVEL_SETTINGS_DIR at the project folder before calling it.
bool SetRegistryValue()
{
    RegistryKey key("Korvel");
    return key.WriteString("Key", "New") == RegistryStatus::Ok;
}

const std::vector<Writer> &Writers()
{
    static const std::vector<Writer> writers = {
        {"replacing file",
         {"table.csv"},
         [](const std::vector<std::string> &paths) {
             ReplacingFile file(paths[0]);
             // The && chain keeps the order: the commit is reached only after the file opened and
             // all three bytes were written.
             return file.Open() >= 0 && WriteWhole(file.Descriptor(), "New", 3) == 0 && file.Commit();
         }},
        {"replacing device",
         {"picture.png"},
         [](const std::vector<std::string> &paths) {
             ReplacingFileDevice file(paths[0]);
             return file.open(QIODevice::WriteOnly) && file.write("New", 3) == 3 && file.commit();
         }},
        {"line by line",
         {"L1000.cdi"},
         [](const std::vector<std::string> &paths) {
             MyFile file(paths[0]);
             return file.OpenWrite(false) && file.WriteLine("New") && file.Close();
         }},
        {"name=value list",
         {"Korvel.ini"},
         [](const std::vector<std::string> &paths) { return SaveList(paths[0]); }},
        {"name=value list at a batch's end",
         {"Korvel.ini"},
         [](const std::vector<std::string> &paths) {
             // The batch must exist before the save and be finished after it. Success needs both,
             // so a failure that shows only in Finish counts too.
             SettingsWriteBatch batch({paths[0]});
             std::string reason;
             return SaveList(paths[0]) && batch.Finish(reason);
         }},
        {"settings values",
         {"Options.ini"},
         [](const std::vector<std::string> &paths) {
             std::string reason;
             return WriteSettingsValues(paths[0], {{QStringLiteral("Key"), QStringLiteral("New")}}, reason);
         }},
        {"registry value", {}, [](const std::vector<std::string> &) { return SetRegistryValue(); }},
        {"registry value at a batch's end",
         {},
         [](const std::vector<std::string> &) {
             SettingsWriteBatch batch({RegistryFilePath("Korvel")});
             std::string reason;
             return SetRegistryValue() && batch.Finish(reason);
         }},
        {"set of files",
         {"L1.tab", "L1.dat"},
         [](const std::vector<std::string> &paths) {
             // Writes at whichever path it is handed, with that path's last three characters after
             // "New", as in "New tab" for a name ending in .tab.
             const auto put = [](const std::string &path, std::string &) {
                 WriteBytes(path, "New " + path.substr(path.size() - 3));
                 return true;
             };
             std::string failed, error;
             return WriteFilesTogether(paths[0], {{paths[0], put}, {paths[1], put}}, failed, error);
         }},
    };
    return writers;
}

// What a folder holds: each name with the target of a link, or "" for a file.
std::map<std::string, std::string> Entries(const std::string &folder)
{
    std::map<std::string, std::string> entries;
    // With an error code, a folder that does not exist gives an empty map instead of an exception.
    // Most shapes have no middle folder, so its listing relies on this.
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder, ec))
        entries[entry.path().filename().string()] =
            entry.is_symlink() ? fs::read_symlink(entry.path()).string() : std::string();
    return entries;
}

// Everything under a folder, links not followed: each path with the target of a link, or "" for a file
// or folder.
std::map<std::string, std::string> Tree(const std::string &root)
{
    // The map sorts the names, so two listings compare equal whatever order the system returns
    // them in. A link turned into a plain file shows as a target that became empty.
    std::map<std::string, std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        entries[entry.path().lexically_relative(root).string()] =
            entry.is_symlink() ? fs::read_symlink(entry.path()).string() : std::string();
    return entries;
}

class LinkedFiles : public TempSettings {};

} // namespace

// Tries each writer on each shape in a fresh folder. The expected listings are worked out before
// the write and compared afterwards, so a stray temporary, a replaced link or a file made in the
// wrong place each shows up as a difference.
TEST_F(LinkedFiles, EveryWriterWritesTheFileAtTheEndOfTheLinksAndKeepsThem)
{
    for (const Writer &writer : Writers())
        for (const Shape &shape : Shapes()) {
            SCOPED_TRACE(std::string(writer.what) + ", " + shape.what);
            TempFolder root;
            const std::string project = root / "project";
            // Has to come before RegistryFilePath is asked below, as the settings file is looked
            // for in this folder.
            qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(project));
            std::vector<std::string> paths;
            for (const std::string &name : writer.names)
                paths.push_back(project + '/' + name);
            if (paths.empty())
                paths.push_back(RegistryFilePath("Korvel"));
            // Makes only the folder above, because the place of the folder itself must stay free
            // for the link in the linked case.
            fs::create_directories(Parent(TargetFolder(paths[0])));
            if (shape.folderLinked) {
                fs::create_directories(root / "real/a/b");
                Linked(root / "real/a/b", TargetFolder(paths[0]));
            } else {
                fs::create_directories(TargetFolder(paths[0]));
            }
            std::vector<std::string> finals, olds;
            for (const std::string &path : paths) {
                finals.push_back(shape.make(TargetFolder(path), TargetName(path)));
                olds.push_back(finals.back().empty() ? std::string() : ReadBytes(finals.back()));
            }
            // Taken after the folder or its link is in place. With a linked folder both paths
            // therefore lie under real/a, where the relative links lead.
            const std::string folder = TargetFolder(paths[0]), shared = Parent(folder) + "/shared",
                              middle = Parent(folder) + "/middle";
            const auto linksBefore = Entries(folder), middleBefore = Entries(middle);
            auto sharedAfter = Entries(shared), treeAfter = Tree(root.Path());
            // A file that does not exist yet must appear after the write, so its entry is added to
            // both listings. For one already there this changes nothing.
            for (const std::string &final : finals)
                if (!final.empty() && shape.opens) {
                    if (TargetFolder(final) == shared)
                        sharedAfter[TargetName(final)] = "";
                    // The end paths have their links resolved, so they are compared with the
                    // resolved root. Otherwise a temporary folder reached through a link would
                    // give keys that never match.
                    treeAfter[fs::path(final).lexically_relative(fs::canonical(root.Path())).string()] = "";
                }

            const bool written = writer.write(paths);

            EXPECT_EQ(Entries(folder), linksBefore)
                << "the links stay as they were, and nothing is beside them";
            EXPECT_EQ(Entries(middle), middleBefore);
            EXPECT_EQ(Entries(shared), sharedAfter) << "no temporary is left beside the files";
            EXPECT_EQ(Tree(root.Path()), treeAfter) << "nothing is made anywhere else";
            if (!shape.opens) {
                EXPECT_FALSE(written) << "a name the system refuses for its links is refused, never written";
                // A chain that is too long still has a file at its end, which must keep its old
                // bytes. A loop has none and is skipped.
                for (size_t i = 0; i < finals.size(); ++i) {
                    if (!finals[i].empty()) {
                        EXPECT_EQ(ReadBytes(finals[i]), olds[i]) << finals[i];
                    }
                }
                continue;
            }
            EXPECT_TRUE(written);
            // Looks for "New" anywhere because the formats differ: some writers leave the bare
            // word, others a key with its value.
            for (const std::string &final : finals)
                EXPECT_NE(ReadBytes(final).find("New"), std::string::npos)
                    << final << ": " << ReadBytes(final);
        }
}
