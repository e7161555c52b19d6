#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "platform/NetworkState.h"

namespace paigow::platform {

// Whether NetworkManager says the machine is online, heard over D-Bus on a
// thread of its own: the state is asked for once and then followed through
// NetworkManager's StateChanged signal, and asked again whenever
// NetworkManager comes back on the bus. Without a bus, or without
// NetworkManager on it, the state stays Unknown and nobody is told
// otherwise. Network() never waits.
class NetworkManagerMonitor final : public NetworkState {
public:
    // The system bus.
    NetworkManagerMonitor();
    // The bus at this D-Bus address ("unix:path=..."), for tests.
    explicit NetworkManagerMonitor(std::string busAddress);
    ~NetworkManagerMonitor() override;
    NetworkManagerMonitor(const NetworkManagerMonitor&) = delete;
    NetworkManagerMonitor& operator=(const NetworkManagerMonitor&) = delete;

    State Network() const override;

    // NetworkManager's own number for its state (NM_STATE_*).
    static State FromNetworkManagerState(std::uint32_t state);

private:
    friend class NetworkManagerWatch;

    void Watch();

    std::optional<std::string> address;
    std::atomic<State> state{State::Unknown};
    // Written to end the watch.
    int stopSignal = -1;
    std::thread watcher;
};

}  // namespace paigow::platform
