/*
 * Turns the synchronised preferences of a key-value store into a dictionary of text, either in one
 * call or spread over frames. Both ways take their key lists from GetMembers and convert values
 * through ValueText, so an unchanged store gives the same entries either way. The spread version
 * is a chain of sequences writing into one dictionary, which SerializeLocalSaveRoutine holds and
 * hands to the callback at the end.
 */
#include "save/LocalSaveSerializer.h"

#include <string>
#include <utility>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/SequenceRunner.h"
#include "save/InvariantText.h"

namespace paigow::save {

namespace {

std::string ValueText(const engine::KeyValueStore& store, std::string_view key,
                      PlayerPrefKind kind) {
    switch (kind) {
        case PlayerPrefKind::String:
            return store.GetString(key);
        case PlayerPrefKind::Float:
            return InvariantText::FormatFloat(store.GetFloat(key));
        case PlayerPrefKind::Int:
            return InvariantText::FormatInt(store.GetInt(key));
    }
    // Reached only by a kind outside the three cases, which then yields empty text.
    return {};
}

void AddAll(const engine::KeyValueStore& store, PlayerPrefKind kind,
            const std::vector<std::string_view>& keys, SaveDictionary& dict) {
    for (const std::string_view key : keys) {
        // Testing for the key first leaves an absent one out of the dictionary altogether, rather
        // than storing a value for it.
        if (store.HasKey(key)) dict.Set(key, ValueText(store, key, kind));
    }
}

// The key list is taken by value so that it lives in the sequence's own frame across the waits.
// The store and the dictionary are references and must stay valid until the sequence ends.
engine::Sequence AddOnePerFrame(const engine::KeyValueStore& store, PlayerPrefKind kind,
                                std::vector<std::string_view> keys, SaveDictionary& dict) {
    for (const std::string_view key : keys) {
        // An absent key costs no frame: with five keys of which two are present, the loop waits
        // twice.
        if (!store.HasKey(key)) continue;
        dict.Set(key, ValueText(store, key, kind));
        co_await engine::NextFrame{};
    }
}

}  // namespace

SaveDictionary LocalSaveSerializer::SerializeLocalSave(const engine::KeyValueStore& store) {
    SaveDictionary dict;
    AddAll(store, PlayerPrefKind::String, GetMembers<StringPlayerPrefAttribute>(), dict);
    AddAll(store, PlayerPrefKind::Float, GetMembers<FloatPlayerPrefAttribute>(), dict);
    AddAll(store, PlayerPrefKind::Int, GetMembers<IntPlayerPrefAttribute>(), dict);
    return dict;
}

engine::SequenceHandle LocalSaveSerializer::SerializeLocalSaveAsync(engine::Context& context,
                                                                    OnFinished onFinished) {
    return engine::SequenceRunner::StartGlobalSequence(
        context, SerializeLocalSaveRoutine(context.Store(), std::move(onFinished)));
}

engine::Sequence LocalSaveSerializer::SerializeLocalSaveRoutine(const engine::KeyValueStore& store,
                                                                OnFinished onFinished) {
    SaveDictionary dict;
    // The dictionary lives in this sequence's frame, and each step is awaited to its end before
    // the next, so the reference passed down stays valid and the kinds stay in order.
    co_await AddStrings(store, GetMembers<StringPlayerPrefAttribute>(), dict);
    co_await AddFloats(store, GetMembers<FloatPlayerPrefAttribute>(), dict);
    co_await AddInts(store, GetMembers<IntPlayerPrefAttribute>(), dict);
    // An empty callback is accepted; the dictionary is then dropped.
    if (onFinished) onFinished(std::move(dict));
}

engine::Sequence LocalSaveSerializer::AddStrings(const engine::KeyValueStore& store,
                                                 std::vector<std::string_view> properties,
                                                 SaveDictionary& dict) {
    return AddOnePerFrame(store, PlayerPrefKind::String, std::move(properties), dict);
}

engine::Sequence LocalSaveSerializer::AddFloats(const engine::KeyValueStore& store,
                                                std::vector<std::string_view> properties,
                                                SaveDictionary& dict) {
    return AddOnePerFrame(store, PlayerPrefKind::Float, std::move(properties), dict);
}

engine::Sequence LocalSaveSerializer::AddInts(const engine::KeyValueStore& store,
                                              std::vector<std::string_view> properties,
                                              SaveDictionary& dict) {
    return AddOnePerFrame(store, PlayerPrefKind::Int, std::move(properties), dict);
}

}  // namespace paigow::save
