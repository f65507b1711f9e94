/*
 * Points the printer at the replacing file's own path while the painter runs, then gives it the
 * caller's file name back. The file is committed only when the painter ended without failure and
 * the end of the file, read through its open descriptor, holds the PDF end mark. With no output
 * file name, the painter alone decides the outcome.
 */
#include "platform/ui/printing.h"

#include "platform/replacingfile.h"
#include "platform/uitext.h"

#include <QPainter>
#include <QPrinter>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A printer reports no failed write (a full disk, a size limit): a PDF cut short lacks its end mark.
bool EndsWhole(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return false;
    char tail[64] = {};
    // A file of 1000 bytes is read from offset 936; one of 40 bytes from 0, where n is at most 40.
    const off_t from = std::max<off_t>(0, st.st_size - static_cast<off_t>(sizeof tail));
    const ssize_t n = ::pread(fd, tail, sizeof tail, from);
    return n > 0 && std::string(tail, static_cast<size_t>(n)).find("%%EOF") != std::string::npos;
}

} // namespace

PrintOutcome PrintPages(QPrinter &printer, QPainter &painter, const std::function<void()> &draw,
                        std::string &why)
{
    why.clear();
    const QString target = printer.outputFileName();
    std::optional<ReplacingFile> file;
    if (!target.isEmpty()) {
        file.emplace(FromUi(target));
        if (file->Open() < 0) {
            why = std::strerror(errno);
            return PrintOutcome::NotStarted;
        }
        printer.setOutputFileName(ToUi(file->Path()));
    }
    PrintOutcome outcome = PrintOutcome::Printed;
    if (!painter.begin(&printer)) {
        outcome = PrintOutcome::NotStarted;
    } else {
        draw();
        if (!painter.end())
            outcome = PrintOutcome::Failed;
    }
    // A painter that failed to begin or end passes both checks by: nothing is committed and why
    // stays empty.
    if (file) {
        printer.setOutputFileName(target);
        if (outcome == PrintOutcome::Printed && !EndsWhole(file->Descriptor())) {
            why = "the file could not be written whole";
            outcome = PrintOutcome::Failed;
        } else if (outcome == PrintOutcome::Printed && !file->Commit()) {
            why = std::strerror(errno);
            outcome = PrintOutcome::Failed;
        }
    }
    return outcome;
}
