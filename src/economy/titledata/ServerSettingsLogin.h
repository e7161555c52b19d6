#pragma once

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// Puts the economy's server settings into the login: after every successful
// login the purchase segment is asked for (its answer waits for nothing)
// and the title data is loaded before the cloud save is downloaded; a load
// that fails still lets the login go on.
class ServerSettingsLogin {
public:
    // Once at start-up, before the first login; a second call adds nothing.
    static void Install(engine::Context& context);

    struct Shared {
        bool installed = false;
    };
};

}  // namespace paigow::economy
