/*
 * Gives the text form of a start-up status, which FirebaseInitializer puts in its error lines.
 */
#include "economy/AnalyticsSink.h"

namespace paigow::economy {

std::string_view AnalyticsSink::StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached just for a value outside the enumeration. The switch has no default, so compilers
    // can warn when a new status lacks a case.
    return "UnavailableOther";
}

}  // namespace paigow::economy
