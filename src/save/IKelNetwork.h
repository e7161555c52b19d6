#pragma once

namespace paigow::save {

// The device's internet state. Reached as context.Find<save::IKelNetwork>();
// without one the device counts as offline.
class IKelNetwork {
public:
    virtual ~IKelNetwork() = default;
    virtual bool InternetReachable() const = 0;
};

}  // namespace paigow::save
