#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The chip set of the table: every denomination with the template its chip
// objects are made from, smallest first. The four smallest exist only so
// that change can be made; the picker never shows them.
class ChipContainerObject {
public:
    static constexpr std::string_view ResourceName = "ChipContainerObject";

    static constexpr std::array<double, 15> Denominations{
        1,     5,      10,     25,      100,     500,      1000,    5000,
        25000, 100000, 500000, 1000000, 5000000, 10000000, 20000000};
    static constexpr std::size_t HiddenDenominationCount = 4;
    static constexpr std::size_t VisibleDenominationCount =
        Denominations.size() - HiddenDenominationCount;

    // The look of a chip object on the table and in the picker.
    static constexpr float ChipSize = 84;
    static constexpr std::string_view ShadowName = "Shadow";
    static constexpr std::string_view ShadowSprite = "chip_shadow";

    using Template = std::function<void(engine::Node& chipObject)>;
    struct ChipEntry {
        double betAmount = 0;
        Template chipPrefab;
    };

    std::vector<ChipEntry> chips;

    // The game's chip set, as the resource of that name holds it.
    static ChipContainerObject Load();

    // "chip_500": the sprite of a denomination.
    static std::string SpriteName(double denomination);
    // "500": the denomination as the node names write it.
    static std::string ValueName(double denomination);
    // Where the denomination sits in the chip set; none for an unknown value.
    static std::optional<std::size_t> IndexOf(double denomination);
    // The chip look: a sized, tappable image with a shadow below it.
    static void DefaultPrefab(engine::Node& chipObject, double denomination);
};

}  // namespace paigow::table
