#include "grids/gridpainting.h"

#include "core/cpustate.h"
#include "core/inlines.h"
#include "core/largepages.h"
#include "core/workers.h"
#include "grids/griddatadb.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// work(first, end, worker) over count items on all cores: each thread takes the next few items until
// none are left, so a thread held up by the machine delays no other. The calling thread is worker 0
// and moves the grid's progress on (shown in tens of its rows) as the items get done.
void InParallel(GridDataDB &grid, int count, const std::function<void(int, int, size_t)> &work,
                bool showProgress = true)
{
    Progress *progress = showProgress ? grid.ProgressBar : nullptr;
    const int top = grid.NoLines / 10;
    if (progress)
        progress->Start(top);
    const size_t threads = std::clamp<size_t>(WorkerThreads(), 1, static_cast<size_t>(std::max(count, 1)));
    const int perJob = std::max(1, count / (static_cast<int>(threads) * 16));
    std::atomic<int> next{0}, done{0};
    const auto run = [&](size_t worker) {
        for (int first = next.fetch_add(perJob); first < count; first = next.fetch_add(perJob)) {
            const int end = std::min(count, first + perJob);
            // Reading or drawing a grid (Qt's routines) leaves the upper halves of the vector registers in
            // use, and every vector instruction of the cell loops then pays for it.
            ClearUpperVectorState();
            work(first, end, worker);
            const int finished = done.fetch_add(end - first) + end - first;
            if (worker == 0 && progress)
                progress->Set(static_cast<int>(int64_t{top} * finished / count));
        }
    };
    RunOnThreads(threads, run);
    if (progress) {
        progress->Set(top);
        progress->Finish();
    }
}

} // namespace

QSize PictureSize(int columns, int rows, int zoom, QSize limit)
{
    zoom = std::max(zoom, 1);
    const int64_t w = int64_t{std::max(columns, 0)} * zoom, h = int64_t{std::max(rows, 0)} * zoom;
    const int64_t lw = std::max(limit.width(), 1), lh = std::max(limit.height(), 1);
    if (w <= lw && h <= lh)
        return QSize(static_cast<int>(w), static_cast<int>(h));
    const double f = std::max(static_cast<double>(w) / lw, static_cast<double>(h) / lh);
    return QSize(std::max(1, TruncSaturated<int>(w / f)), std::max(1, TruncSaturated<int>(h / f)));
}

void ForAllRows(GridDataDB &grid, const std::function<void(int, int, size_t)> &work, bool showProgress)
{
    InParallel(grid, grid.NoLines, work, showProgress);
}

void ForRowPiecesInOrder(GridDataDB &grid, int rowsPerPiece,
                         const std::function<void(int first, int end, size_t worker)> &work,
                         const std::function<void(int first, int end)> &commit)
{
    Progress *progress = grid.ProgressBar;
    const int rows = std::max(grid.NoLines, 0), top = rows / 10, per = std::max(rowsPerPiece, 1);
    if (progress)
        progress->Start(top);
    const auto piece = [&](size_t job) {
        const int first = static_cast<int>(job) * per;
        return std::pair{first, std::min(rows, first + per)};
    };
    const size_t jobs = static_cast<size_t>((rows + per - 1) / per);
    RunInOrder(
        jobs, std::min(WorkerThreads(), jobs),
        [&](size_t job, size_t worker) {
            ClearUpperVectorState();
            const auto [first, end] = piece(job);
            work(first, end, worker);
        },
        [&](size_t job, size_t worker) {
            const auto [first, end] = piece(job);
            commit(first, end);
            if (worker == 0 && progress)
                progress->Set(static_cast<int>(int64_t{top} * end / rows));
        });
    if (progress) {
        progress->Set(top);
        progress->Finish();
    }
}

bool PaintCells(QImage &picture, GridDataDB &grid, const RowColours &colours)
{
    const int columns = grid.cellsPerLine, rows = grid.NoLines;
    const QSize size = grid.RenderSize();
    if (columns < 1 || rows < 1 || size.isEmpty()) {
        picture = QImage();
        return false;
    }
    // A picture of this size that nothing else holds is drawn over again: every pixel is written.
    const bool fresh =
        picture.size() != size || picture.format() != QImage::Format_RGB32 || !picture.isDetached();
    if (fresh)
        picture = LargePagePicture(size);
    if (picture.isNull())
        return false; // no memory for the picture: nothing drawn
    // A fresh picture's pages are small ones, made by each thread just before it draws its rows (see
    // the cells' reading for why).
    if (fresh)
        AvoidLargePages(picture.constBits(), static_cast<size_t>(picture.sizeInBytes()));
    // Row pointers are taken once here: threads then write to lines of their own.
    uchar *bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const auto line = [&](int y) { return reinterpret_cast<QRgb *>(bits + stride * y); };
    const bool northFirst = grid.StorageType != 1;
    const int zoom = std::max(grid.Zoom, 1);
    if (size.width() == columns * zoom && size.height() == rows * zoom) {
        std::vector<std::vector<QRgb>> buffers(
            WorkerThreads(), std::vector<QRgb>(zoom > 1 ? static_cast<size_t>(columns) : 0));
        InParallel(grid, rows, [&](int first, int end, size_t worker) {
            if (fresh) {
                const int a = northFirst ? first : rows - end, b = northFirst ? end : rows - first;
                MakePagesNow(line(a * zoom), static_cast<size_t>(stride) * static_cast<size_t>(b - a) * zoom);
            }
            QRgb *cells = buffers[worker].data();
            for (int r = first; r < end; ++r) {
                const int top = (northFirst ? r : rows - 1 - r) * zoom;
                QRgb *out = line(top);
                if (zoom == 1) {
                    colours(r, out, worker, {});
                    continue;
                }
                colours(r, cells, worker, {});
                for (int c = 0; c < columns; ++c)
                    std::fill_n(out + static_cast<size_t>(c) * zoom, zoom, cells[c]);
                for (int j = 1; j < zoom; ++j)
                    std::memcpy(line(top + j), out, sizeof(QRgb) * static_cast<size_t>(columns) * zoom);
            }
        });
        return true;
    }

    // Larger than the display: each pixel shows the cell under its centre, and only those cells are
    // coloured.
    const int width = size.width(), height = size.height();
    std::vector<int> column(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        column[static_cast<size_t>(x)] = std::min(columns - 1, static_cast<int>((x + 0.5) * columns / width));
    InParallel(grid, height, [&](int first, int end, size_t worker) {
        for (int y = first; y < end; ++y) {
            const int fromTop = std::min(rows - 1, static_cast<int>((y + 0.5) * rows / height));
            colours(northFirst ? fromTop : rows - 1 - fromTop, line(y), worker, column);
        }
    });
    return false;
}
