#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/DeviceInfo.h"

namespace paigow::frontend {

class Display;

// What the desktop tells of itself for the feedback mail and the review
// prompt: the machine's product name, the kernel, the game's version and the
// screen the window is on.
class DesktopDeviceInfo {
public:
    static constexpr const char* ProductNameFile = "/sys/devices/virtual/dmi/id/product_name";
    static constexpr std::string_view UnknownModel = "Desktop";

    // The screen is the one showing the window; drawn offscreen there is
    // none, and the picture's size stands in for it.
    static engine::DeviceInfo Read(const Display& display);

    // The product name in that file, without surrounding blanks; "Desktop"
    // when the file is missing or blank.
    static std::string ModelFrom(const std::filesystem::path& productNameFile);
    // The leading number of a release such as "6.1.0-18-amd64"; 0 when there
    // is none.
    static int MajorVersion(std::string_view release);
};

}  // namespace paigow::frontend
