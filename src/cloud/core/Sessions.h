#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// Session tickets: 32 random bytes in base64url, handed to the client once
// and kept only as a digest. A session lives for its lifetime after its
// last use.
class Sessions {
public:
    // A ticket is 43 characters; anything much longer is not one of ours.
    static constexpr std::size_t LongestTicket = 128;

    explicit Sessions(std::chrono::seconds lifetime);

    static std::string TicketDigest(std::string_view ticket);

    // Starts a session and answers its ticket.
    std::string Start(StorageTransaction& store, const std::string& playerId, IdentityKind kind,
                      const std::string& subjectHash, Instant now) const;
    // The live session of a ticket, slid forward. Throws the call's error
    // (NotAuthenticated, AccountDeleted) when there is none.
    Session Resume(StorageTransaction& store, std::string_view ticket, Instant now) const;

private:
    std::chrono::milliseconds lifetime;
};

}  // namespace paigow::cloud
