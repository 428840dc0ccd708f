// Chat lines routed to the sender's session or to the town, and translation requests, which this
// server answers as unavailable: no translation service is part of it.
#include <algorithm>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "server/hub/bus_messages.h"
#include "server/hub/hub.h"
#include "server/hub/text.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;

void Hub::onChat(Client& c, const std::uint8_t* p, int n) {
    wire::ChatText m;
    if (!wire::decodePayload(p, n, m)) return;
    const std::string text = cleanText(m.text, wire::kMaxWireString);
    if (text.empty()) return;
    // At most a few lines at once, then one a second; the rest is dropped.
    const double now = clock_();
    c.chatTokens = std::min(options_.chatBurst, c.chatTokens + (now - c.chatStamp));
    c.chatStamp = now;
    if (c.chatTokens < 1) return;
    c.chatTokens -= 1;

    const bool team = c.session && c.session->count() >= 2;
    const std::vector<std::uint8_t> t = wire::payloadOf(wire::ChatLine{team, c.nick, text});
    // Never back to the sender's own connection.
    if (team) {
        for (Client* m : c.session->members)
            if (m && m != &c) send(*m, wire::type(SM::Chat), t);
    } else if (c.inTown) {
        for (Client* o : town_)
            if (o != &c) send(*o, wire::type(SM::Chat), t);
        // The town is one for every process.
        if (clustered()) {
            std::vector<std::uint8_t> m = busHeader(kBusTownChat);
            appendBlock(m, t.data(), t.size());
            publish(0, std::move(m));
        }
    }
}

void Hub::onTranslate(Client& c, const std::uint8_t* p, int n) {
    wire::Translate m;
    if (!wire::decodePayload(p, n, m)) return;
    send(c, wire::Translation{m.requestId, false, {}, {}});  // not translated
}

}  // namespace server
