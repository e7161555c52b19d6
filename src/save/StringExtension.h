#pragma once

#include <cstdint>
#include <string_view>

namespace paigow::save {

// Text-to-number conversions of save values under the invariant culture.
// Readers of a save test with the Is... form before converting; the
// converting forms throw std::invalid_argument for a text that is not a
// number of that kind.
class StringExtension {
public:
    static bool IsInt(std::string_view s);
    static std::int32_t Int(std::string_view s);
    static bool IsFloat(std::string_view s);
    static float Float(std::string_view s);
    static bool IsDouble(std::string_view s);
    // An empty text gives 0.
    static double Double(std::string_view s);
};

}  // namespace paigow::save
