#pragma once

#include <cstdint>
#include <vector>

namespace paigow::shell {

// A picture handed to the platform's sharing sheet: RGBA pixels, row by row.
struct ImageTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace paigow::shell
