#pragma once
// Printing with a painter, where the printer may be told to print to a file (the print dialog's
// "Print to File"): the pages go to a replacing file (platform/replacingfile.h) that takes the file's
// place, or the place of the file its links lead to, only once the print has ended whole. A print that
// fails, or is killed, leaves the old file as it was and nothing beside it; a printer would truncate
// the file as printing starts.

#include <functional>
#include <string>

class QPainter;
class QPrinter;

enum class PrintOutcome { Printed, NotStarted, Failed };

// Begins the painter (a chart's own painter, or a plain one) on the printer, draws the pages and ends
// it. why gives the system's reason for a file that could not be made or put in place; empty when the
// printer said no more.
PrintOutcome PrintPages(QPrinter &printer, QPainter &painter, const std::function<void()> &draw,
                        std::string &why);
