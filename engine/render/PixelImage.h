#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// 8-bit RGBA pixels, rows from the bottom as the screen's coordinates run.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<Color32> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Color32 At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // False, with the reason in `why`, when the file cannot be written.
    bool WritePng(const std::string& path, std::string& why) const;
    static bool ReadPng(const std::string& path, PixelImage& out, std::string& why);
};

}  // namespace engine
