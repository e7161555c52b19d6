#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace paigow::engine {

class Audio;
class Clock;
class CredentialStore;
class DeviceClock;
class KeyValueStore;
class Log;
class Random;

// Everything one run of the app shares: the platform services and the state
// that the game's classes keep class-wide (their Shared structs, their single
// instances). Nothing of that lives in globals, so every test starts from a
// fresh Context and two apps can run side by side.
class Context {
public:
    struct Platform {
        Clock* clock = nullptr;
        Log* log = nullptr;
        KeyValueStore* store = nullptr;
        Audio* audio = nullptr;
        DeviceClock* deviceClock = nullptr;
        Random* random = nullptr;
        CredentialStore* credentials = nullptr;
    };

    explicit Context(Platform services) : platform(services) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    // Objects go in the reverse order of their creation, so a later object may
    // use an earlier one while it is destroyed.
    ~Context() {
        while (!owned.empty()) owned.pop_back();
    }

    Clock& GetClock() const { return Required(platform.clock, "clock"); }
    Log& GetLog() const { return Required(platform.log, "log"); }
    KeyValueStore& Store() const { return Required(platform.store, "store"); }
    Audio& GetAudio() const { return Required(platform.audio, "audio"); }
    DeviceClock& GetDeviceClock() const { return Required(platform.deviceClock, "device clock"); }
    Random& GetRandom() const { return Required(platform.random, "random"); }
    CredentialStore& Credentials() const { return Required(platform.credentials, "credentials"); }

    // The class-level members of T (its nested struct Shared), made on first use.
    template <typename T>
    typename T::Shared& Shared() {
        return Service<typename T::Shared>();
    }

    // The single object of type T for this run, made on first use, with
    // T(Context&) when T has that constructor and T() otherwise.
    template <typename T>
    T& Service() {
        if (T* existing = Find<T>()) return *existing;
        if constexpr (std::is_constructible_v<T, Context&>) {
            return Provide<T>(std::make_unique<T>(*this));
        } else {
            return Provide<T>(std::make_unique<T>());
        }
    }

    // Installs the object that serves as T (an implementation of an
    // interface, say) for the rest of the run. Replaces an earlier one.
    template <typename T, typename Impl>
    T& Provide(std::unique_ptr<Impl> object) {
        static_assert(std::is_base_of_v<T, Impl> || std::is_same_v<T, Impl>);
        T* raw = object.get();
        owned.push_back(std::shared_ptr<void>(std::move(object)));
        index[std::type_index(typeid(T))] = raw;
        return *raw;
    }

    // Makes T reachable without owning it (it must outlive its use here).
    template <typename T>
    void ProvideReference(T& object) {
        index[std::type_index(typeid(T))] = &object;
    }

    // The object that serves as T, or null when none was made or provided.
    template <typename T>
    T* Find() const {
        auto it = index.find(std::type_index(typeid(T)));
        return it == index.end() ? nullptr : static_cast<T*>(it->second);
    }

    template <typename T>
    void Remove() {
        index.erase(std::type_index(typeid(T)));
    }

private:
    template <typename T>
    static T& Required(T* service, const char* name) {
        if (service == nullptr)
            throw std::logic_error(std::string("no ") + name + " in this context");
        return *service;
    }

    Platform platform;
    std::vector<std::shared_ptr<void>> owned;
    std::unordered_map<std::type_index, void*> index;
};

}  // namespace paigow::engine
