#pragma once

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// Asks the player for a rating where the platform takes it. On the desktop
// that is the game's rating page in the browser. Kept for the whole run:
// reached as context.Service<economy::NativeReviewPrompt>().
class NativeReviewPrompt {
public:
    explicit NativeReviewPrompt(engine::Context& context);
    NativeReviewPrompt(const NativeReviewPrompt&) = delete;
    NativeReviewPrompt& operator=(const NativeReviewPrompt&) = delete;

    void Show();

private:
    engine::Context& context;
};

}  // namespace paigow::economy
