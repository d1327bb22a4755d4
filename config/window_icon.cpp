#include <array>
#include <cmath>

#include "config/app_context.hpp"

namespace corralix::config {

namespace {

// A green disc with a light ring: drawn once into a static buffer.
std::array<unsigned char, 32 * 32 * 4> draw() {
  std::array<unsigned char, 32 * 32 * 4> px{};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double d = std::hypot(x - 15.5, y - 15.5);
      unsigned char* p = &px[static_cast<std::size_t>((y * 32 + x) * 4)];
      if (d > 15.5) continue;
      bool ring = d > 12.5;
      p[0] = ring ? 0xa7 : 0x10;
      p[1] = ring ? 0xf3 : 0x5e;
      p[2] = ring ? 0xd0 : 0x3b;
      p[3] = 0xff;
    }
  return px;
}

}  // namespace

shell::Icon window_icon() {
  static const auto pixels = draw();
  return {32, 32, pixels};
}

}  // namespace corralix::config
