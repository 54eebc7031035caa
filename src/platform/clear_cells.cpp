/*
 * Marks the cells holding any non-zero alpha, builds a summed-area table over them, and answers
 * rectangle queries from its corners. Build must run before Clear.
 */
#include "platform/clear_cells.h"

#include <cstddef>

void ClearCells::Build(const uint8_t* pixels, int pitch, int w, int h, int alphaByte) {
    // Rounded up so that a partial edge cell counts: 20 pixels make 3 cells.
    cellsW_ = (w + kCell - 1) / kCell;
    cellsH_ = (h + kCell - 1) / kCell;
    std::vector<uint8_t> held(size_t(cellsW_) * size_t(cellsH_), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = pixels + int64_t(y) * pitch + alphaByte;
        uint8_t* cells = held.data() + size_t(y / kCell) * size_t(cellsW_);
        for (int x = 0; x < w; ++x)
            if (a[4 * x]) cells[x / kCell] = 1;
    }
    const size_t stride = size_t(cellsW_) + 1;
    sums_.assign(stride * (size_t(cellsH_) + 1), 0);
    for (int cy = 0; cy < cellsH_; ++cy)
        for (int cx = 0; cx < cellsW_; ++cx)
            sums_[(size_t(cy) + 1) * stride + size_t(cx) + 1] = held[size_t(cy) * size_t(cellsW_) + size_t(cx)] +
                                                                sums_[size_t(cy) * stride + size_t(cx) + 1] +
                                                                sums_[(size_t(cy) + 1) * stride + size_t(cx)] -
                                                                sums_[size_t(cy) * stride + size_t(cx)];
}

bool ClearCells::Clear(int x0, int y0, int x1, int y1) const {
    const size_t stride = size_t(cellsW_) + 1;
    const size_t l = size_t(x0 / kCell), r = size_t(x1 / kCell) + 1, t = size_t(y0 / kCell), b = size_t(y1 / kCell) + 1;
    // Works on whole cells: x from 5 to 17 takes in columns 0 to 2. A held pixel in a touched cell
    // gives false even when it lies outside the rectangle, so only true is exact.
    return sums_[b * stride + r] - sums_[t * stride + r] - sums_[b * stride + l] + sums_[t * stride + l] == 0;
}
