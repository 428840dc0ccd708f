#pragma once
// A shortcut the transport may offer for relay packets: it learns the members of every session, so
// that a packet can go from its sender to its receivers on the thread that read it instead of
// waiting for the hub's. The hub tells it of each change at the moment the change may be seen: a
// member that joins only once its session message ('j') is queued to it, a member that leaves
// before anyone hears of it. So a receiver never gets a packet before its 'j' or after its 'l',
// exactly as when the hub relays every packet itself.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/wire/message_types.h"

#include "server/hub/link.h"

namespace server {

class RelayPath {
public:
    virtual ~RelayPath() = default;
    // The links of a session's members by slot (null where the slot is free); on the hub's thread.
    virtual void sessionMembers(std::uint32_t session, const std::array<Link*, 4>& members) = 0;
    // The session is gone: nothing more is relayed within it except by the hub.
    virtual void sessionEnded(std::uint32_t session) = 0;
};

// The relay's rule, whoever applies it: a relay message's payload is [target slot][packet]; the
// packet (at least one byte) goes to that slot's member, or with 255 to every other member, never
// back to the sender and never outside the sender's session. `deliver(member)` queues it.
template <class Member, class Deliver>
void relayWithinSession(const std::array<Member*, 4>& members, const Member* sender, const std::uint8_t* payload,
                        int size, Deliver&& deliver) {
    if (size < 2) return;
    const std::uint8_t target = payload[0];
    if (target == engine::wire::kRelayToAll) {
        for (Member* m : members)
            if (m && m != sender) deliver(*m);
        return;
    }
    if (target >= members.size()) return;
    Member* m = members[target];
    if (m && m != sender) deliver(*m);
}

}  // namespace server
