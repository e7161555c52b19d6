/*
 * Writes messages of three levels to stderr through one shared, locked method.
 */
#include "cloud/core/ServiceLog.h"

#include <iostream>

namespace paigow::cloud {

void ServiceLog::Info(std::string_view message) {
    Write("info", message);
}

void ServiceLog::Warning(std::string_view message) {
    Write("warning", message);
}

void ServiceLog::Error(std::string_view message) {
    Write("error", message);
}

void ServiceLog::Write(std::string_view level, std::string_view message) {
    // Held for the whole chain of inserts, so messages from different threads do not mix.
    const std::lock_guard<std::mutex> hold(lines);
    std::cerr << "paigow-cloud " << level << ": " << message << '\n' << std::flush;
}

}  // namespace paigow::cloud
