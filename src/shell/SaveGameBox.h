#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/DateTime.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

// One of the two saves side by side in the merge dialogue: which save it is,
// its chips and when it was kept, with the buttons that pick it.
class SaveGameBox : public engine::Behaviour {
public:
    // The kind of save a box shows; its name is the box's headline.
    enum class FileType { NEW = 0, LOCAL = 1, CLOUD = 2 };
    // Chip amounts as the table shows them ("$" and grouped digits); the
    // table's formatter lives above this layer, so the scene hands it in.
    using MoneyFormat = std::function<std::string(double)>;

    static std::string_view NameOf(FileType fileType);

    engine::Node* headLineText = nullptr;
    engine::Node* cashLineText = nullptr;
    engine::Node* timeLineText = nullptr;
    engine::Node* startNewGame = nullptr;
    engine::Node* timeStamp = nullptr;
    engine::Node* mostRecent = nullptr;
    engine::Node* newGameButton = nullptr;
    engine::Node* useButton = nullptr;
    MoneyFormat formatMoney;

    // saveTime is the device's local time of the save; a NEW box shows the
    // chips a new game starts with and no time.
    void Setup(FileType fileType, double money, std::optional<engine::DateTime> saveTime,
               bool recent);

private:
    std::string Cash(double money) const;
};

}  // namespace paigow::shell
