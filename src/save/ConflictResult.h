#pragma once

namespace paigow::save {

// How a downloaded cloud save relates to the device's save.
enum class ConflictResult {
    UseCloud = 0,
    Conflict = 1,
    Ignore = 2,
    LocalAndNoCloud = 3,
};

}  // namespace paigow::save
