#pragma once

#include <string_view>

struct SDL_Surface;

namespace paigow::frontend {

// The dealer: a simple drawn croupier in shirt, vest and bow tie, in three
// poses (idle, dealing, thumbs up) and two outfits (one per table), whose
// mouth is a separate picture laid over the face; the speech bubble; the
// golden bucket.
class FigureArt {
public:
    enum class Mouth { Neutral = 0, Smile = 1, BigSmile = 2 };
    enum class Pose { Idle, Deal, ThumbsUp };
    // The figure is 3 wide by 4 high, with the mouth a quarter of the height above
    // its centre, as the table lays the figure out.
    static constexpr int DealerWidth = 240;
    static constexpr int DealerHeight = 320;

    // faceUp: the outfit of the face-up table. withMouth paints the mouth too.
    SDL_Surface* Dealer(Pose pose, bool faceUp, bool withMouth, Mouth mouth = Mouth::Neutral) const;
    SDL_Surface* MouthOnly(Mouth mouth) const;
    SDL_Surface* Bubble() const;
    SDL_Surface* Bucket() const;
};

}  // namespace paigow::frontend
