#pragma once

#include <memory>
#include <string_view>

#include "engine/Behaviour.h"

namespace paigow::shell {

// Finds out once which country the player is in, and whether it is in the
// EU, so that the consent can be applied: at start a stored country applies
// it at once; without one, the location lookup is asked ("/check" on the
// lookup's host, with the settings of save::IpStackAPI). A failed lookup
// leaves everything as it was until the next start; with no lookup set up
// the player counts as outside the EU until one is. Kept across scenes.
class UserLocationHandler final : public engine::Behaviour {
public:
    static constexpr std::string_view NodeName = "UserLocationHandler";
    static constexpr std::string_view WwwErrorPrefix = "WWW error: ";
    static constexpr std::string_view NoLookupLog =
        "No location lookup is set up; the player counts as outside the EU";

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RequestLocation();
    void OnAnswer(bool completed, int status, std::string_view body, std::string_view failure);
    void InitPrivacy();
    void Fail(std::string_view reason);

    // Answers that arrive after the handler is gone find this expired.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace paigow::shell
