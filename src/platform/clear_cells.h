#pragma once
#include <cstdint>
#include <vector>

// Where a 32-bit image is wholly transparent, in cells of kCell x kCell
// pixels: a cloud layer is mostly clear sky, and what is stretched from
// clear pixels alone blends as nothing. Held as counts of cells that hold
// anything, summed from the top-left corner, so that any rectangle is
// answered in four reads.
class ClearCells {
public:
    static constexpr int kCell = 8;  // pixels a side

    // Reads the image: `alphaByte` is the byte of a pixel's four that holds its alpha.
    void Build(const uint8_t* pixels, int pitch, int w, int h, int alphaByte);
    bool Built() const { return !sums_.empty(); }
    // Whether pixels [x0, x1] x [y0, y1] (inside the image) all have alpha 0.
    bool Clear(int x0, int y0, int x1, int y1) const;

private:
    int cellsW_ = 0, cellsH_ = 0;
    std::vector<uint32_t> sums_;  // (cellsW_ + 1) x (cellsH_ + 1), a zero row and column first
};
