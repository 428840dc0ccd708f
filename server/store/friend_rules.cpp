/*
 * Decides what a friend request or an acceptance leads to, from a state already read and the
 * limits, and names the write the caller has to make. Nothing is stored here; the order of the
 * checks settles the outcome when several apply.
 */
#include "server/store/friend_rules.h"

namespace server {

FriendDecision decideRequest(const FriendState& s, const FriendLimits& limits) {
    if (s.friends) return {FriendOutcome::AlreadyFriends, FriendWrite::None};
    if (s.fromFriends >= limits.maxFriends || s.toFriends >= limits.maxFriends)
        return {FriendOutcome::TooManyFriends, FriendWrite::None};
    // Two players who asked for each other are friends at once.
    if (s.requestToFrom) return {FriendOutcome::BecameFriends, FriendWrite::Befriend};
    // Asking again reports success without a write, even when the request limits are reached.
    if (s.requestFromTo) return {FriendOutcome::RequestSent, FriendWrite::None};
    if (s.fromOutgoing >= limits.maxRequests || s.toIncoming >= limits.maxRequests)
        return {FriendOutcome::TooManyRequests, FriendWrite::None};
    return {FriendOutcome::RequestSent, FriendWrite::AddRequest};
}

FriendDecision decideAccept(const FriendState& s, const FriendLimits& limits) {
    if (!s.requestFromTo) return {FriendOutcome::NoRequest, FriendWrite::None};
    // Existing friends pass over the limit, since no friendship is added; the write still clears
    // the request.
    if (!s.friends && (s.fromFriends >= limits.maxFriends || s.toFriends >= limits.maxFriends))
        return {FriendOutcome::TooManyFriends, FriendWrite::None};
    return {FriendOutcome::BecameFriends, FriendWrite::Befriend};
}

}  // namespace server
