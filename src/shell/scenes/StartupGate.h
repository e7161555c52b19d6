#pragma once

namespace paigow::shell {

// Holds start-up in the start scene after the login until whoever holds it
// lets go: the desktop keeps the lobby back until its pictures are painted,
// so the lobby never shows half drawn. Open while nobody holds it.
// Reached as context.Service<shell::StartupGate>().
class StartupGate {
public:
    void Hold() { ++holds; }
    void Release() {
        if (holds > 0) --holds;
    }
    bool IsOpen() const { return holds == 0; }

private:
    int holds = 0;
};

}  // namespace paigow::shell
