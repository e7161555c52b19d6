#pragma once

#include <string_view>

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// Adds to the table's canvas what tells the player in words what happens:
// the hand names, the result labels, the total bet, the hints over the
// player's hand, the frames of the split places and the banker chip. Call it
// after the hands are on the canvas: the frames and labels go where the
// hands put their split cards.
class ResultDisplayBuilder {
public:
    static constexpr std::string_view GroupName = "ResultDisplay";
    static constexpr std::string_view FramesGroupName = "HandFrames";
    static constexpr std::string_view FrameSprite = "hand_frame";

    static constexpr std::string_view SelectCardsHint = "Select 2 cards for your Low Hand";
    static constexpr std::string_view FoulHint = "FOUL! Your High Hand must beat your Low Hand";

    static void Build(engine::Node& canvas);
};

}  // namespace paigow::table
