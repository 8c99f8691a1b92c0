/*
 * Holds the checked indexing and text output of the four-component vector; the arithmetic is
 * inline in the header.
 */
#include "engine/math/Vector4.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {
[[noreturn]] void BadIndex(const char* type, int i) {
    throw std::out_of_range(std::string(type) + " index " + std::to_string(i) + " out of range");
}
}  // namespace

float Vector4::operator[](int i) const {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
    }
    // Never returns, so the missing return value after the switch is harmless.
    BadIndex("Vector4", i);
}
float& Vector4::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
    }
    BadIndex("Vector4", i);
}

std::string Vector4::ToString() const {
    char buf[128];
    // snprintf limits the text to the buffer, cutting off what does not fit.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
    return buf;
}
std::ostream& operator<<(std::ostream& os, const Vector4& v) { return os << v.ToString(); }

}  // namespace engine
