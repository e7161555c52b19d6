#pragma once

#include <string>
#include <string_view>

#include "cloud/identity/AuthorizationRequest.h"
#include "cloud/identity/IdentityProvider.h"

namespace paigow::cloud {

// The hosted provider's sign-in page: a small form for a name and a
// password that signs in or registers, carrying the app's request along.
// Everything from outside is escaped on its way into the page.
class SignInForm {
public:
    static std::string Page(const IdentityProvider& provider, const AuthorizationRequest& request,
                            std::string_view name, std::string_view problem);
    // A page saying the sign-in cannot go on, for a request no app should
    // be sent back to.
    static std::string Refusal(std::string_view title, std::string_view reason);
};

}  // namespace paigow::cloud
