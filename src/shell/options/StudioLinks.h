#pragma once

#include <string_view>

namespace paigow::shell {

// Where the game's links lead: the studio's support mail, its pages, the
// privacy policy and the store page a rating goes to.
struct StudioLinks {
    static constexpr std::string_view GameTitle = "Pai Gow Poker";
    static constexpr std::string_view SupportAddress = "support@brightmoor-games.example";
    static constexpr std::string_view FeedbackSubject = "Pai Gow Poker Feedback";
    static constexpr std::string_view SocialPage = "https://social.brightmoor-games.example/paigow";
    static constexpr std::string_view StudioPage = "https://www.brightmoor-games.example/";
    static constexpr std::string_view PrivacyPolicy =
        "https://www.brightmoor-games.example/privacy";
    static constexpr std::string_view RatingPage =
        "https://www.brightmoor-games.example/paigow/rate";
};

}  // namespace paigow::shell
