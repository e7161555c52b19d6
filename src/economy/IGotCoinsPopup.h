#pragma once

namespace paigow::economy {

// The confirmation of chips just received, as others need to know of it.
// Reached as context.Find<economy::IGotCoinsPopup>(); with none in the
// context it is never shown.
class IGotCoinsPopup {
public:
    virtual ~IGotCoinsPopup() = default;
    virtual bool IsShown() const = 0;
};

}  // namespace paigow::economy
