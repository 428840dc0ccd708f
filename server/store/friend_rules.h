#pragma once
// The rules of a friend change, decided inside the change's own transaction from what it read
// there, so that both stores keep the same rules and the limits hold however many processes
// change one profile at once.
#include "server/store/store.h"

namespace server {

// Read inside the transaction, for `from` asking (or being accepted by) `to`.
struct FriendState {
    bool friends = false;
    int fromFriends = 0, toFriends = 0;
    bool requestFromTo = false, requestToFrom = false;
    int fromOutgoing = 0, toIncoming = 0;
};

enum class FriendWrite {
    None,
    Befriend,    // the friendship, and no request left either way
    AddRequest,  // from -> to
};

struct FriendDecision {
    FriendOutcome outcome;
    FriendWrite write;
};

FriendDecision decideRequest(const FriendState& s, const FriendLimits& limits);
FriendDecision decideAccept(const FriendState& s, const FriendLimits& limits);

}  // namespace server
