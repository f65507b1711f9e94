#pragma once
// How a grid becomes a picture: one block of zoom x zoom pixels per cell, rows from the north at the
// top, or, for grids larger than the display, one pixel per display pixel sampled from the cells. The
// work runs on all cores, with progress.

#include "core/constants.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <functional>
#include <span>

class GridDataDB;

constexpr QRgb White = 0xFFFFFFFFu;

inline QRgb ToRgb(TColor c)
{
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// The picture of columns x rows cells at zoom pixels per cell, scaled down to fit within limit.
QSize PictureSize(int columns, int rows, int zoom, QSize limit);

// Fills out with colours of grid row r: one per cell when columns is empty (the row is drawn whole, so
// a caller may count its cells at the same time), else out[i] the colour of cell columns[i]. worker
// names the thread, for buffers of its own.
using RowColours = std::function<void(int r, QRgb *out, size_t worker, std::span<const int> columns)>;

// Draws the grid's cells into picture (made anew at the grid's RenderSize) with the colours of its rows.
// True when every row was coloured whole; false when the picture only sampled the cells.
bool PaintCells(QImage &picture, GridDataDB &grid, const RowColours &colours);

// Calls work(first row, end row, worker) over all rows of the grid on all cores, with progress when asked.
void ForAllRows(GridDataDB &grid, const std::function<void(int first, int end, size_t worker)> &work,
                bool showProgress = true);

// Calls work(first row, end row, worker) over pieces of rowsPerPiece rows on all cores, and
// commit(first row, end row) for each piece in the order of the rows, one piece at a time (as a file
// is written), with progress.
void ForRowPiecesInOrder(GridDataDB &grid, int rowsPerPiece,
                         const std::function<void(int first, int end, size_t worker)> &work,
                         const std::function<void(int first, int end)> &commit);
