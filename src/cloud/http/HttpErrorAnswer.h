#pragma once

#include "cloud/CloudResponse.h"

namespace paigow::cloud {

// The answer to a request the server refuses before the service sees it, in
// the service's own error envelope, so that a client reads every error alike.
class HttpErrorAnswer {
public:
    enum class Refusal {
        Malformed,
        NoSuchPath,
        WrongMethod,
        BodyTooLarge,
        HeaderTooLarge,
        Failed,
        // A browser's preflight from a page whose origin may not call.
        ForeignOrigin,
    };

    static CloudResponse Make(Refusal refusal);
};

}  // namespace paigow::cloud
