#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "save/PlayerPrefKeys.h"
#include "save/SaveDictionary.h"

namespace paigow::engine {
class Context;
class KeyValueStore;
}  // namespace paigow::engine

namespace paigow::save {

// Reads the synchronised keys out of the key-value store into a save
// dictionary: the string keys first, then the floats, then the ints, each in
// registry order, and only keys the store has. Floats are written in the
// general number format, ints as decimal text.
class LocalSaveSerializer {
public:
    using OnFinished = std::function<void(SaveDictionary)>;

    static std::span<const PlayerPrefKey> GetSyncPrefsType() { return PlayerPrefKeys::Registry; }

    // The registry keys carrying Tag (a kind tag or ConflictResolutionUseLocal).
    template <typename Tag>
    static std::vector<std::string_view> GetMembers() {
        std::vector<std::string_view> members;
        for (const PlayerPrefKey& key : GetSyncPrefsType()) {
            if constexpr (std::is_same_v<Tag, ConflictResolutionUseLocal>) {
                if (key.conflictResolutionUseLocal) members.push_back(key.name);
            } else {
                if (key.kind == Tag::kind) members.push_back(key.name);
            }
        }
        return members;
    }

    static SaveDictionary SerializeLocalSave(const engine::KeyValueStore& store);

    // The batched serialisation on the global sequence runner: one present
    // key is read per frame, so a save never costs more than one store read
    // in a frame. onFinished receives the dictionary.
    static engine::SequenceHandle SerializeLocalSaveAsync(engine::Context& context,
                                                          OnFinished onFinished);
    // The batched serialisation itself, for whichever runner steps it. The
    // store must outlive it.
    static engine::Sequence SerializeLocalSaveRoutine(const engine::KeyValueStore& store,
                                                      OnFinished onFinished);

    // The resumable steps, one per kind: each adds its present keys one
    // frame apart; a value is read when its turn comes.
    static engine::Sequence AddStrings(const engine::KeyValueStore& store,
                                       std::vector<std::string_view> properties,
                                       SaveDictionary& dict);
    static engine::Sequence AddFloats(const engine::KeyValueStore& store,
                                      std::vector<std::string_view> properties,
                                      SaveDictionary& dict);
    static engine::Sequence AddInts(const engine::KeyValueStore& store,
                                    std::vector<std::string_view> properties, SaveDictionary& dict);
};

}  // namespace paigow::save
