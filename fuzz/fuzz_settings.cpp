// A project settings file ("Korvel.ini"): read, looked up, changed and saved; what was saved must read
// back to the same lines.
#include "core/namevaluelist.h"
#include "fuzz/fuzzsupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path =
        fuzz::Write("Korvel.ini", std::string_view(reinterpret_cast<const char *>(data), size));
    NameValueList list;
    std::string error;
    if (!list.LoadFromFile(path, &error))
        return 0;
    for (const char *name : {"CDI.Style", "Ranges.MaxSectionDepth", "Startup.File", "", "="})
        (void)list.Value(name);
    if (list.Count() > 0) {
        const std::string first(NameValueList::NameOf(list.Lines()[0]));
        list.SetValue(first.empty() ? "Key" : first, "a\r\nb");
    }
    list.SetValue("Ranges.BotLayerThickness", "25");
    list.Sort();
    const std::string saved = fuzz::Folder() + "saved.ini";
    if (!list.SaveToFile(saved, &error))
        return 0;
    NameValueList back;
    if (!back.LoadFromFile(saved, &error) || back.Lines() != list.Lines())
        std::abort();
    return 0;
}
