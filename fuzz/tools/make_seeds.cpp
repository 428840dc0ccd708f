// Writes the fuzz targets' seed corpora with the game's and the server's own writers, so that the
// seeds are the files and messages the programs really produce:
//   qv_fuzz_seeds <seeds folder>
// Each target gets <seeds folder>/<target>/<seed name>; every seed stays a few KB at most.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/websocket_client.h"
#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "fuzz_support.h"
#include "game/core/game.h"
#include "game/core/version.h"
#include "game/online/lockstep/command_codec.h"
#include "game/online/lockstep/look_pet_codec.h"
#include "game/online/server/online_client.h"
#include "game/online/online_helpers.h"
#include "game/records/progress.h"
#include "game/records/run_save_file.h"
#include "game/records/run_setup_codec.h"
#include "game/town/island/island_file.h"
#include "server/hub/bus_messages.h"
#include "server/hub/hub.h"
#include "server/hub/link.h"
#include "server/hub/null_file_service.h"
#include "server/store/secrets.h"
#include "server/store/sqlite_store.h"
#include "server/testing/step_worker.h"
#include "support/glb_fixture.h"
#include "support/zip_fixtures.h"
#include "server_profiles.h"

namespace {

namespace fs = std::filesystem;
namespace wire = engine::wire;
using Bytes = std::vector<std::uint8_t>;

// The folder every seed goes under. main() sets it before the first seed function runs, and put()
// reads it on each call; an empty path here would scatter the target folders in the working
// directory.
fs::path g_root;

// Makes <root>/<target> on demand, so a new target needs no setup elsewhere. Opening the file
// truncates it, so running the tool again replaces a seed of the same name; two seeds of one
// target must therefore have different names. A folder that cannot be created throws and ends the
// tool.
void put(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Keeps the text byte for byte, line ends included: the CRLF seeds depend on the binary mode of
// the overload this forwards to.
void put(const std::string& target, const std::string& name, const std::string& text) {
    put(target, name, Bytes(text.begin(), text.end()));
}

// Copies the bytes out, so a caller may rewind the writer and build the next packet in it without
// changing what it already holds.
Bytes bytesOf(const game::PacketWriter& w) { return Bytes(w.data(), w.data() + w.size()); }

// A text in the length-prefixed form of the shared wire layer. An empty text still yields its
// prefix, so str("") is a present but empty field, not a missing one.
Bytes str(const std::string& s) {
    Bytes out;
    wire::appendLenString(out, s);
    return out;
}

// Joins the parts in order with nothing between them, so every field must bring its own length or
// tag. An empty part adds nothing.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The braces choose the list constructor: u8(7) is the single byte 07, not seven zero bytes.
Bytes u8(std::uint8_t v) { return {v}; }
// Low byte first: 65000 is 0xFDE8 and gives E8 FD.
Bytes u16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
// Low byte first as well: 0x12345678 gives 78 56 34 12.
Bytes u32(std::uint32_t v) {
    Bytes out;
    wire::appendU32LE(out, v);
    return out;
}

// A look that differs by seed but is the same on every run. Seed 1 fills the colours 1, 2, 0, 1,
// 2, 0 and the line after the loop turns the third into 255, so that line has to stay below the
// loop. The slider is negative to put a sign through the codecs; a seed above 128 would not fit
// its eight bits.
game::Look sampleLook(int seed) {
    game::Look look;
    for (int i = 0; i < 6; ++i) look.colour[i] = static_cast<std::uint8_t>((seed + i) % 3);
    look.colour[2] = 255;
    look.custom[2][0] = 200;
    look.slider[1] = static_cast<std::int8_t>(-seed);
    look.parts[0] = 1;
    look.parts[1] = 2;
    return look;
}

// Used by the run header, the pet codec and the co-op host. The run save trailer in headerSeeds()
// repeats level 7 and experience 120, so change them together if header and trailer are to
// describe the same dog.
game::PetRecord samplePet() {
    game::PetRecord pet;
    pet.hasDog = 1;
    pet.level = 7;
    pet.xp = 120;
    pet.levels[0] = 2;
    pet.colour[0] = 255;
    pet.custom[0][1] = 90;
    pet.name = "Burek";
    return pet;
}

// The run header behind the replay and run save seeds. Everything in it is fixed, the start time
// too, so the same build writes the same header each time. Fields not set here keep the defaults
// of RunSetup.
game::RunSetup sampleSetup(bool network) {
    game::RunSetup s;
    // The version of the build that makes the seeds. After a version change, seed files written
    // earlier still carry the old one until this tool is run again.
    s.version = game::kGameVersion;
    s.networkGame = network ? 1 : 0;
    s.startedInTown = 1;
    s.seed = 9001;
    s.netRunNumber = network ? 3 : 0;
    // One bit per player slot: 0b11 is slots 0 and 1, 0b1 is slot 0 alone. The class and look of
    // slot 1 are filled in below either way, so a local run's header also carries data for a slot
    // its mask leaves out.
    s.playerMask = network ? 0b11 : 0b1;
    s.heroClasses[0] = 1;
    s.heroClasses[1] = 2;
    s.looks[0] = sampleLook(1);
    s.looks[1] = sampleLook(2);
    s.talents[0][0] = 2;
    s.dogs[0] = samplePet();
    s.startTime = 1'700'000'000;
    s.nick = "Ala";
    s.replayId = "r-20260101-1";
    s.result = "smierc";
    // Has to agree with the twelve rounds and the end record of sampleStream(), which follows this
    // header in the replay seeds.
    s.steps = 12;
    s.stage = 1;
    s.kills = 3;
    // Twelve steps of a sixtieth of a second.
    s.runTime = 0.2f;
    return s;
}

// A short stream: the slots' first commands, repeats, a changed command, a hash and the end.
Bytes sampleStream(bool network) {
    // For one player this comes to two full commands, ten repeats and the end record. For two
    // players each of the twelve steps also opens with a 'T', and the slots double the rest to
    // four commands and twenty repeats.
    Bytes s;
    game::InputCommand move;
    move.moveX = 0.5f;
    move.aimAngle = 1.0f;
    // Copied after the move and the angle are set, so the two commands differ in the jump button
    // alone.
    game::InputCommand jump = move;
    jump.set(game::CommandButton::JumpPressed, true);
    const int slots = network ? 2 : 1;
    // Step 0 must carry full commands, since a repeat needs an earlier command to refer to. Step 6
    // brings the changed one, and the steps after it repeat that.
    for (int step = 0; step < 12; ++step) {
        if (network) s.push_back('T');
        for (int slot = 0; slot < slots; ++slot) {
            if (step == 0 || step == 6) {
                s.push_back('I');
                s.push_back(static_cast<std::uint8_t>(slot));
                game::appendCommandBytes(s, step == 6 ? jump : move);
            } else {
                // A repeat is only the letter and the slot, two bytes, with no command behind
                // them.
                s.push_back('D');
                s.push_back(static_cast<std::uint8_t>(slot));
            }
        }
    }
    // Nine bytes: the letter, the number of steps and a state hash. The run save trailer in
    // headerSeeds() gives the same two numbers.
    const Bytes end = cat({u8('E'), u32(12), u32(0x12345678u)});
    s.insert(s.end(), end.begin(), end.end());
    return s;
}

// Two of the texts come from the game's own writer, one with every field at its default and one
// with many changed; the third is typed by hand, because the current writer would not leave lines
// out.
void progressSeeds() {
    game::Progress plain;
    put("progress_file", "domyslny.txt", plain.toText());
    // Touches one field of each sort: counts, a fractional time, single entries of the talent and
    // look arrays, names, a colour triple and a rating stored under a text key.
    game::Progress p;
    p.runs = 12;
    p.bestTime = 754.5f;
    p.bestStage = 3;
    p.heroXp = 4400;
    p.talents[1] = 3;
    p.petName = "Azor";
    p.petLevel = 12;
    p.petLook[0] = 255;
    p.petRgb[0] = {10, 20, 30};
    p.looks[1] = sampleLook(3);
    p.settings.musicTrack = "stage2";
    p.settings.musicRatings["town"] = 4;
    put("progress_file", "gracz.txt", p.toText());
    // An old file: no hero experience line and no look_gear_v2 line.
    put("progress_file", "stary.txt", std::string("runs=3\nbest_stage=2\ngear_0=2\nbody_arm_length_2=-15\n"));
}

// Each seed opens with its own number, 0 for commands, 1 for a look, 2 for a pet and 3 for loose
// fields, and the encoded bytes follow. One writer serves the first three, so it is rewound
// between them; without that a seed would start with the bytes of the one before.
void codecSeeds() {
    game::PacketWriter w;
    game::InputCommand c;
    c.moveX = -1.0f;
    c.moveY = 0.25f;
    c.aimAngle = -1.5707964f;
    c.set(game::CommandButton::Ability, true);
    c.extra = 64 + 2;
    game::encodeCommand(w, c);
    // A second, default command directly behind the first, so that a reader has to stop exactly
    // where the first one ends to get this one right.
    game::encodeCommand(w, game::InputCommand{});
    put("codecs", "komendy", cat({u8(0), bytesOf(w)}));
    w.pos = 0;
    game::encodeLook(w, sampleLook(1));
    put("codecs", "wyglad", cat({u8(1), bytesOf(w)}));
    w.pos = 0;
    game::encodePetRecord(w, samplePet());
    put("codecs", "pies", cat({u8(2), bytesOf(w)}));
    // After the leading 3 every value has a tag before it: 0 and a text, 1 and a 16-bit number, 2
    // and a 32-bit number.
    put("codecs", "pola", cat({u8(3), u8(0), str("tekst"), u8(1), u16(7), u8(2), u32(99)}));
}

// Builds one header and one stream per kind of run and cuts them to what each target expects, so
// the seeds of four targets describe the same two runs.
void headerSeeds() {
    for (bool network : {false, true}) {
        const game::RunSetup setup = sampleSetup(network);
        const Bytes header = game::writeRunSetup(setup);
        const Bytes stream = sampleStream(network);
        const std::string kind = network ? "siec" : "pojedynczo";
        put("replay_header", kind, header);
        put("replay_playback", kind + ".qvr", cat({header, stream}));
        // No header here: the replay_stream target writes its own and takes only bit 0 of the
        // first byte, set for a network run, with the stream starting at the second byte.
        put("replay_stream", kind, cat({u8(network ? 1 : 0), stream}));
        // The run save seed is made from the local run only.
        if (!network) {
            game::RunSaveTrailer trailer;
            trailer.steps = 12;
            trailer.stateHash = 0x12345678u;
            trailer.heroLevel = 2;
            trailer.dogLevel = 7;
            trailer.dogXp = 120;
            put("run_save", "wyprawa_zapis.bin", game::buildRunSaveBytes(setup, stream, trailer));
        }
    }
    // A replay begun on a stage, not in the town.
    game::RunSetup stage = sampleSetup(false);
    // Changed after the setup is filled, so this replay differs from the local one in its starting
    // place and nothing else.
    stage.startedInTown = 0;
    put("replay_playback", "etap.qvr", cat({game::writeRunSetup(stage), sampleStream(false)}));
}

// One island with upgrades and a partly built house, written by the game, and one short text typed
// by hand. Both have a single byte in front of the text.
void islandSeeds() {
    game::Island island;
    island.visits = 4;
    island.upgrades[0] = 2;
    island.upgrades[1] = 1;
    // Fills a block of four by three, twelve cells. cell() returns a pointer that is written
    // through at once, so the indices have to name a cell that exists.
    for (int a = 2; a < 6; ++a)
        for (int b = 2; b < 5; ++b) *island.house.cell(0, 0, a, b) = 1;
    *island.house.cell(1, 0, 2, 2) = 3;
    *island.house.cell(3, 0, 4, 4) = 1;
    // The leading byte is a literal of its own, joined at run time. A hex escape takes in every
    // hex digit that follows it, so it must not run straight into text that could begin with one.
    put("island_file", "wyspa.txt", "\x3f" + game::islandFileText(island));
    // Here the escape may touch the text, because 'w' is not a hex digit and ends it.
    put("island_file", "krotki.txt", std::string("\x07wyspa=3\nodwiedziny=1\n"));
}

void profileSeeds() {
    // The values stand in the order id, token, nick, friend code.
    put("profile_file", "profil.txt", game::profileFileText({"a1b2c3d4e5f60718", "0123456789abcdef", "Ala", "K7Q29XMP"}));
    // The token's value holds an equals sign itself, so only the first one on the line separates
    // name from value. The friend code line is left out.
    put("profile_file", "crlf.txt", std::string("id=1\r\ntoken=x=y\r\nnick=Ola\r\n"));
}

// Builds the frames by hand, since each of them shows a different header form, and uses them
// twice: alone, and directly behind the server's answer to an upgrade.
void websocketSeeds() {
    Bytes frames;
    const Bytes payload = {3, 0, 'n', 1, 2};
    // A binary frame, a ping and a message in two fragments (the client's frames are masked; a
    // server's are not, and the decoder takes both).
    frames.insert(frames.end(), {0x82, static_cast<std::uint8_t>(payload.size())});
    frames.insert(frames.end(), payload.begin(), payload.end());
    frames.insert(frames.end(), {0x89, 0x02, 'h', 'i'});
    // 0x02 is a binary frame without the final bit, carrying 4 and 0. 0x80 then continues and ends
    // the message; its length byte 0x82 is the mask bit plus length 2, the key is 1 2 3 4, and the
    // last two bytes unmask to 'x' and 'y'. The joined message is 4, 0, 'x', 'y'.
    frames.insert(frames.end(), {0x02, 0x02, 4, 0, 0x80, 0x82, 1, 2, 3, 4, 'x' ^ 1, 'y' ^ 2});
    // Length byte 126 says that the real length is in the next two bytes, high byte first. 0x007E
    // is 126, the smallest length that needs this form.
    frames.insert(frames.end(), {0x82, 126, 0x00, 0x7E});
    frames.insert(frames.end(), 126, 0x41);
    // A close frame with no status code, last because nothing may follow a close.
    frames.insert(frames.end(), {0x88, 0x00});
    put("websocket_frames", "ramki", cat({u8(7), u8(0), frames}));
    // The accept value is computed from the key, so the two always match. The blank line ends the
    // headers, and the frames come right after it in the same bytes, as they may in one read from
    // a socket.
    const std::string reply =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
        engine::net::webSocketAccept("dGhlIHNhbXBsZSBub25jZQ==") + "\r\n\r\n";
    put("websocket_frames", "odpowiedz", cat({u8(16), u8(1), Bytes(reply.begin(), reply.end()), frames}));
}

// Two small models: a skinned, animated one with all vertex attributes and a material, and a bare
// one with positions and indices only.
void gltfSeeds() {
    using namespace testsupport;
    GlbDocument doc;
    GlbNode root;
    root.name = "Root";
    root.children = {1, 2};
    GlbNode hip;
    hip.name = "Hip";
    hip.translation = glm::vec3(0, 1, 0);
    GlbNode body;
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    // This order gives the nodes their numbers: root 0, hip 1, body 2. The root's children, the
    // skin's joint and the animation's target all refer to them by number, so moving a node means
    // changing those too.
    doc.nodes = {root, hip, body};
    GlbPrimitive p;
    p.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    p.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    p.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Joint numbers count within the skin's own list, not among the nodes: 0 is the skin's only
    // joint, node 1. With weight 1 on it, each vertex follows that joint fully.
    p.joints = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    p.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    // Two triangles sharing the edge between vertices 1 and 2.
    p.indices = {0, 1, 2, 2, 1, 3};
    p.material = 0;
    doc.meshes = {{{p}}};
    doc.skins = {{{1}, {glm::mat4(1.0f)}}};
    doc.materials = {{"Skin", glm::vec3(0.0f), -1}};
    // Two keys, at 0 and 1 second, turn node 1. The quaternions are in x, y, z, w order: no
    // rotation, then 0.7071 in y and w, a quarter turn about the y axis.
    doc.animations = {{"Idle", {{1, "rotation", "LINEAR", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0.7071f, 0, 0.7071f}}}}};
    put("gltf_model", "kosc.glb", writeGlb(doc));
    GlbDocument rigid;
    GlbNode only;
    only.name = "Box";
    only.mesh = 0;
    only.scale = glm::vec3(2.0f);
    rigid.nodes = {only};
    GlbPrimitive t;
    t.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    t.indices = {0, 1, 2};
    // Byte-sized indices, so that this model takes another index type than the default the first
    // one uses.
    t.indexComponent = kGlbUnsignedByte;
    rigid.meshes = {{{t}}};
    put("gltf_model", "trojkat.glb", writeGlb(rigid));
}

// ---- The game server's side: client messages in, the server's answers recorded. -----------

class RecordingLink final : public server::Link {
public:
    // Puts head and body back together as one payload and frames it the way it travels to the
    // client, so `stream` can serve directly as received bytes. A message may come without a body,
    // hence the null check. It always reports success, so the hub sees a link that keeps up.
    bool send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
              std::size_t bodySize) override {
        Bytes payload(head, head + headSize);
        if (body != nullptr) payload.insert(payload.end(), body, body + bodySize);
        wire::appendMessage(stream, type, payload);
        return true;
    }
    // Ignored, so that what was recorded stays and the script goes on.
    void drop(const char*) override {}
    const std::string& remote() const override { return address_; }
    Bytes stream;

private:
    std::string address_ = "127.0.0.1:1";
};

// The type byte and the payload without a length in front, which is the form the hub takes. Bytes
// for the transport are framed with wire::appendMessage instead.
Bytes clientMessage(wire::ClientMessage type, const Bytes& payload) { return cat({u8(wire::type(type)), payload}); }

// Builds the id and token of a profile that addServerProfiles() stores, so only 1 to 3 name a
// known player; 1 is the developer.
Bytes login(int profile) {
    const std::string n = std::to_string(profile);
    return clientMessage(wire::ClientMessage::Login, cat({u8(2), str(game::kGameVersion), str("p" + n), str("t" + n)}));
}

// Plays a scripted session of three connections against a real hub in memory. The script becomes
// the seed of the server target, and what the hub answered becomes the seeds of the client target.
void serverSeeds() {
    using CM = wire::ClientMessage;
    std::string error;
    auto store = server::SqliteStore::open(":memory:", error);
    fuzzsupport::addServerProfiles(*store);
    server::NullFileService files;
    // The one step worker fills both of the hub's places, for store work and for file work.
    server::testing::StepWorker worker(*store, files);
    server::Hub hub(worker, worker);
    double now = 1000.0;
    // The hub gets its time from here, not from the machine: one clock moves on by 0.2 after each
    // message, the other stands still.
    hub.setClocks([&] { return now; }, [] { return std::int64_t{1'700'000'000}; });
    RecordingLink links[3];
    std::uint64_t ids[3];
    for (int i = 0; i < 3; ++i) ids[i] = hub.connectionOpened(links[i]);

    // What each connection sends, in order; the same list becomes the server's seed.
    std::vector<std::pair<int, Bytes>> script = {
        {0, login(1)},
        {1, login(2)},
        {2, clientMessage(CM::Login, cat({u8(2), str(game::kGameVersion), str(""), str("")}))},
        {2, clientMessage(CM::CreateProfile, str("Nowy"))},
        {0, clientMessage(CM::FriendRequest, str("BBBBBBBB"))},
        {1, clientMessage(CM::AnswerFriendRequest, cat({str("p1"), u8(1)}))},
        {0, clientMessage(CM::ProfileStats, cat({u32(3), u32(600), u8(2), u32(150), u8(1)}))},
        {0, clientMessage(CM::CreateServer, cat({str("Pokoj"), u8(0)}))},
        {1, clientMessage(CM::AskServerList, {})},
        {1, clientMessage(CM::JoinServer, u32(1))},
        {0, clientMessage(CM::Relay, cat({u8(1), Bytes{'Q', 'M', 15, 6, 1, 2, 3}}))},
        {1, clientMessage(CM::Relay, cat({u8(0), Bytes{'Q', 'M', 15, 6, 4, 5}}))},
        {0, clientMessage(CM::RoomInRun, u8(1))},
        {0, clientMessage(CM::TownPosition, cat({u8(1), u8(2), u8(33), Bytes(33, 1), u16(100), u16(65000), u8(7), u8(1)}))},
        {1, clientMessage(CM::Chat, cat({u8(1), str("czesc")}))},
        {0, clientMessage(CM::Ping, {})},
        {0, clientMessage(CM::AskReplayList, {})},
        {0, clientMessage(CM::DownloadReplay, str("p1abc"))},
        {0, clientMessage(CM::UploadChunk, cat({str("r1"), u16(0), u16(1), Bytes{'{', '}'}}))},
        {1, clientMessage(CM::Translate, cat({u32(5), str("hej"), str("en")}))},
        {0, clientMessage(CM::InviteFriend, str("p2"))},
        {1, clientMessage(CM::AnswerInvitation, cat({str("p1"), u8(0)}))},
        {1, clientMessage(CM::LeaveSession, {})},
        {0, clientMessage(CM::RemoveFriend, str("p2"))},
        {2, clientMessage(CM::PlayingSolo, u8(1))},
    };
    std::vector<Bytes> pieces;
    // Later entries build on earlier ones: a friend request needs both logins, joining needs the
    // created server. The worker therefore finishes the work of each message before the next is
    // handed in.
    for (const auto& [c, message] : script) {
        hub.message(ids[c], message.data(), static_cast<int>(message.size()));
        worker.runAll();
        now += 0.2;
        hub.tick();
        // The control byte is just the connection number. Its higher bits stay clear, so in the
        // target the seed neither reopens a connection nor moves the clocks.
        pieces.push_back(cat({u8(static_cast<std::uint8_t>(c)), message}));
    }
    put("server_messages", "sesja", fuzzsupport::joinLongPieces(pieces));

    // The answers as the game's client receives them: state byte (logged in, a replay download
    // under way), the read size, then the stream.
    for (int c = 0; c < 2; ++c) {
        // Works on a copy and caps it at 3000 bytes to keep the seed small; the cut may fall
        // inside a message. The third connection's answers are not stored.
        Bytes stream = links[c].stream;
        if (stream.size() > 3000) stream.resize(3000);
        put("client_messages", "od_serwera_" + std::to_string(c), cat({u8(2 | 4), u8(200), stream}));
    }
    // A replay chunk put together by hand, not taken from the recording.
    Bytes chunk;
    wire::appendMessage(chunk, wire::type(wire::ServerMessage::ReplayChunk), cat({str("p1"), u16(0), u16(1), Bytes{1, 2, 3}}));
    put("client_messages", "powtorka", cat({u8(2 | 4), u8(255), chunk}));

    // Acknowledgements of stored uploads for the telemetry upload.
    Bytes acks;
    // The telemetry target's folder holds reports r1 and r3. "../save" leads out of that folder to
    // the save.json the target places beside it, and r9 names no file there, so the seed has
    // acknowledgements that match and ones that must delete nothing.
    for (const char* name : {"r1", "r3", "../save", "r9"})
        wire::appendMessage(acks, wire::type(wire::ServerMessage::UploadStored), str(name));
    put("telemetry_ack", "potwierdzenia", acks);
    // The links are declared after the hub and destroyed before it, so the connections are closed
    // while their links still exist.
    for (int i = 0; i < 3; ++i) hub.connectionClosed(ids[i]);
}

// The server among other processes: a local host whose room a player of node 2 joins through a
// stand-in, packets both ways, a local player seated in a room of node 3, then what the other
// nodes publish (sessions, town, chat, a friend list refresh) and their goodbyes. Pieces: control
// byte (bit 5 a bus message, bit 0 then node 3), then the message.
void serverBusSeeds() {
    using CM = wire::ClientMessage;
    const auto local = [](int c, const Bytes& message) { return cat({u8(static_cast<std::uint8_t>(c)), message}); };
    // Control byte 0x20 for node 2 and 0x21 for node 3. The target puts the sender's number into
    // the message itself, so the fields given here leave it out.
    const auto bus = [](int node, std::uint8_t kind, const Bytes& fields) {
        return cat({u8(static_cast<std::uint8_t>(0x20 | (node == 3 ? 1 : 0))), u8(kind), fields});
    };
    const auto u64 = [](std::uint64_t v) {
        Bytes out;
        server::appendU64(out, v);
        return out;
    };
    // The fields that describe a player of another node, shared by the join and by the invitation
    // answer.
    const auto info = [&](std::uint64_t conn, const std::string& profile, const std::string& nick) {
        return cat({u64(conn), str(profile), str(nick), str(game::kGameVersion), u8(0)});
    };
    // A nested message behind its 16-bit length, which limits it to 65535 bytes.
    const auto block = [](const Bytes& bytes) { return cat({u16(static_cast<std::uint16_t>(bytes.size())), bytes}); };
    // This node is 1: its first session is 0x100001, its first stand-in connection 4.
    const std::uint32_t room = (1u << 20) | 1u;
    // The node number sits above bit 20 and a session number below it: node 3, session 7 is
    // 0x300007.
    const std::uint32_t remoteRoom = (3u << 20) | 7u;
    const Bytes relayToHost = clientMessage(CM::Relay, cat({u8(0), Bytes{'Q', 'M', 15, 6, 9}}));
    const Bytes joined = cat({u8(1), str("Gospodarz"), u8(1), u32(remoteRoom), str("Daleko"), u8(0)});
    std::vector<Bytes> pieces = {
        local(0, login(1)),
        local(0, clientMessage(CM::CreateServer, cat({str("Pokoj"), u8(0)}))),
        bus(2, server::kBusPresence, cat({str("p2"), u8(1), u64(9), str("Gracz2"), str(game::kGameVersion), u8(0)})),
        bus(2, server::kBusJoin, cat({u32(room), info(9, "p2", "Gracz2")})),
        local(0, clientMessage(CM::Relay, cat({u8(1), Bytes{'Q', 'M', 15, 6, 1}}))),
        bus(2, server::kBusProxyMessage, cat({u64(4), u64(9), block(relayToHost)})),
        local(1, login(3)),
        bus(3, server::kBusSessions,
            cat({u32(1), u32(remoteRoom), str("Daleko"), str("p9"), str("Gospodarz"), str(game::kGameVersion), u8(1), u8(0)})),
        local(1, clientMessage(CM::JoinServer, u32(remoteRoom))),
        bus(3, server::kBusToConnection, cat({u64(2), u64(5), u8(wire::type(wire::ServerMessage::RelaySession)), block(joined)})),
        local(1, clientMessage(CM::Relay, cat({u8(0), Bytes{'Q', 'M', 15, 6, 2}}))),
        bus(3, server::kBusTown, cat({u16(1), u32(0x300005), u32(0), str("Ktos"), u8(1), u8(2), Bytes{1, 2}, u16(100), u16(200), u8(5), u8(0)})),
        bus(3, server::kBusTownChat, block(cat({u8(0), str("Ktos"), str("czesc")}))),
        bus(2, server::kBusRefreshList, str("p1")),
        bus(2, server::kBusAnswer, cat({str("p1"), u8(1), u8(1), info(11, "p2", "Gracz2")})),
        cat({u8(0x40 | 0x20), u8(server::kBusHeartbeat)}),
        bus(3, server::kBusProxyGone, cat({u64(2), u64(5)})),
        bus(2, server::kBusProxyClose, cat({u64(4), u64(9)})),
        bus(2, server::kBusBye, {}),
    };
    put("server_bus", "dwa_wezly", fuzzsupport::joinLongPieces(pieces));
}

// A client frame masked with a fixed key, so that the seeds come out the same every time.
Bytes maskedFrame(std::uint8_t opcode, const Bytes& payload) {
    const std::uint8_t key[4] = {0x11, 0x22, 0x33, 0x44};
    Bytes out{static_cast<std::uint8_t>(0x80 | opcode)};
    // Lengths up to 125 fit beside the mask bit. Longer ones use the two-byte form, high byte
    // first: 200 bytes give FE 00 C8. Payloads over 65535 bytes do not fit this helper.
    if (payload.size() < 126) {
        out.push_back(static_cast<std::uint8_t>(0x80 | payload.size()));
    } else {
        out.push_back(0x80 | 126);
        out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    out.insert(out.end(), key, key + 4);
    // The key repeats every four bytes, counted from the start of the payload.
    for (std::size_t i = 0; i < payload.size(); ++i) out.push_back(payload[i] ^ key[i % 4]);
    return out;
}

// The server's transport: the first byte is bit 0 "the game's upgrade first" and the size of the
// pieces written (the rest of the byte; 0 all at once), then what the client sends.
void serverTransportSeeds() {
    using CM = wire::ClientMessage;
    Bytes messages;
    // Frames each message with its length, because here the splitter of the transport has to find
    // the borders.
    const auto add = [&](CM type, const Bytes& payload) { wire::appendMessage(messages, wire::type(type), payload); };
    add(CM::Login, cat({u8(2), str("test"), str(""), str("")}));
    add(CM::CreateProfile, str("Transport"));
    add(CM::Ping, {});
    add(CM::CreateServer, cat({str("Pokoj"), u8(0)}));
    add(CM::Relay, cat({u8(255), Bytes{'Q', 'M', 15, 6}}));
    add(CM::Chat, str("czesc"));
    put("server_transport", "wiadomosci", cat({u8(0), messages}));
    // 3 << 1 leaves bit 0 clear and makes the target write three bytes at a time, so messages
    // arrive in parts.
    put("server_transport", "po_trzy_bajty", cat({u8(3 << 1), messages}));
    Bytes pings;
    // More than the burst of 64 messages the target allows, so that the pause of the rate limit is
    // reached.
    for (int i = 0; i < 100; ++i) wire::appendMessage(pings, wire::type(CM::Ping), {});
    put("server_transport", "seria", cat({u8(0), pings}));
    Bytes frames = maskedFrame(2, Bytes(messages.begin(), messages.begin() + 20));
    const Bytes rest = maskedFrame(0, Bytes(messages.begin() + 20, messages.end()));
    frames.insert(frames.end(), rest.begin(), rest.end());
    const Bytes ping = maskedFrame(9, Bytes{'h', 'i'});
    frames.insert(frames.end(), ping.begin(), ping.end());
    // Status 1000, a normal close, high byte first.
    const Bytes close = maskedFrame(8, Bytes{0x03, 0xE8});
    frames.insert(frames.end(), close.begin(), close.end());
    // Bit 0 makes the target send the upgrade request itself, so this seed holds frames only.
    put("server_transport", "websocket", cat({u8(1), frames}));
    // Shared by both requests below, so that each differs from an acceptable one in a single
    // point: the first asks for another path, the second for another protocol version. Each adds
    // its version line and the blank line that ends the headers.
    const std::string headers =
        "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: Qz4TbXk1PnRwY7sHvJdLaQ==\r\n";
    const std::string elsewhere = "GET /admin HTTP/1.1\r\nHost: x\r\n" + headers + "Sec-WebSocket-Version: 13\r\n\r\n";
    put("server_transport", "inna_sciezka", cat({u8(0), Bytes(elsewhere.begin(), elsewhere.end())}));
    const std::string badVersion = "GET /siec HTTP/1.1\r\nHost: x\r\n" + headers + "Sec-WebSocket-Version: 8\r\n\r\n";
    put("server_transport", "zla_wersja", cat({u8(0), Bytes(badVersion.begin(), badVersion.end())}));
}

// Requests to the HTTPS port: the version and the archive on one kept connection, a refused method
// with a body, and a chunked request with a query.
void updateRequestSeeds() {
    put("update_requests", "wersja_i_archiwum",
        std::string("GET /api/wersja HTTP/1.1\r\nHost: serwer\r\nCache-Control: no-cache\r\n\r\n"
                    "GET /pobierz HTTP/1.1\r\nHost: serwer\r\nConnection: close\r\n\r\n"));
    // The body is exactly the three bytes "abc", and the next request starts right behind it. A
    // reader that did not skip the body would take "abcGET" for a method.
    put("update_requests", "inne",
        std::string("POST /api/wersja HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /nie HTTP/1.0\r\n\r\n"));
    // One chunk of three bytes, then the chunk of size 0 that ends the body.
    put("update_requests", "kawalki",
        std::string("GET /pobierz?x=1 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"));
}

// ---- Co-op session packets. --------------------------------------------------------------

void netSeeds() {
    // Switched off before any game exists, so the two games made here cannot write the player's
    // progress file.
    game::setProgressSaveEnabled(false);
    auto host = std::make_unique<game::Game>();
    auto client = std::make_unique<game::Game>();
    host->online.profile = {"1", "token", "Ala"};
    client->online.profile = {"2", "token", "Olek"};
    game::NetSession& h = host->netSession;
    // Host and client are put into their lobby states by hand, with no connection between them;
    // the packet builders read only this state.
    h.netMode = game::NetMode::Host;
    h.netSlots[1].used = true;
    h.netSlots[1].address = {0x7F000001u, 50001};
    h.netSlots[1].name = "Olek";
    h.playerMask = 0b11;
    h.netClasses[1] = 1;
    h.netLooks[1] = sampleLook(2);
    h.netPets[0] = samplePet();
    game::NetSession& c = client->netSession;
    c.netMode = game::NetMode::Client;
    c.localSlot = 1;
    c.playerMask = 0b11;

    game::PacketWriter w;
    // Rewinds the shared writer, lets `build` fill it and returns a copy behind the sender byte,
    // so each packet stays intact when the next is built.
    auto packet = [&](std::uint8_t sender, auto build) {
        w.pos = 0;
        build();
        return cat({u8(sender), bytesOf(w)});
    };
    // Sender bytes: 0 the host, 1 the client of slot 1, 3 a stranger.
    const Bytes hello = packet(1, [&] { game::buildHello(*client, w); });
    const Bytes strangerHello = packet(3, [&] { game::buildHello(*client, w); });
    const Bytes roomState = packet(0, [&] { game::buildRoomState(*host, w, 1); });
    const Bytes runStart = packet(0, [&] { game::buildRunStart(*host, w, 1); });
    const Bytes ack = packet(1, [&] { game::buildRunStartAck(w, 1); });
    const Bytes chat = packet(1, [&] { game::buildChat(w, "Olek", "czesc"); });
    const Bytes reject = packet(0, [&] { game::buildVersionReject(w); });
    const Bytes leave = packet(1, [&] { game::writePacketHeader(w, game::NetPacketKind::Leave); });
    const Bytes announce = packet(0, [&] { game::buildAnnounce(*host, w, 47820); });
    // Comes after the lobby packets, since it moves the host into a run. The client below begins
    // with the same two numbers, so both step packets belong to the same run.
    host->beginNetRun(700, 4242);
    const Bytes hostStep = packet(0, [&] { game::buildStepPacket(*host, w); });
    // The client has to know where its host is, in slot 0, before its run begins.
    c.netSlots[0].address = {0x7F000001u, 47820};
    client->beginNetRun(700, 4242);
    const Bytes clientStep = packet(1, [&] { game::buildStepPacket(*client, w); });

    // Scenario bytes: 0 host in the lobby, 1 client in the lobby, 2 host in a run, 3 client in a
    // run, 4 the LAN room list.
    put("net_packet", "host_lobby", cat({u8(0), fuzzsupport::joinLongPieces({hello, strangerHello, chat, ack, leave})}));
    put("net_packet", "client_lobby", cat({u8(1), fuzzsupport::joinLongPieces({roomState, runStart, chat, reject})}));
    // The same step packet twice, as a repeated datagram would arrive.
    put("net_packet", "host_run", cat({u8(2), fuzzsupport::joinLongPieces({clientStep, clientStep, chat, leave})}));
    // A run start comes again in the middle of a run already under way.
    put("net_packet", "client_run", cat({u8(3), fuzzsupport::joinLongPieces({hostStep, runStart, hostStep})}));
    // Drops the sender byte that packet() put in front, because announcements in this scenario
    // carry none.
    Bytes roomAnnounce(announce.begin() + 1, announce.end());
    put("net_packet", "ogloszenia", cat({u8(4), fuzzsupport::joinLongPieces({roomAnnounce, roomAnnounce})}));
}

// The updater's inputs: a version document as our server answers it (the status first), one
// without its hash, an error page, and installer archives stored and deflated.
void updaterSeeds() {
    // Sixty-four hex digits, the length of a SHA-256 hash.
    const std::string document =
        R"({"version":"0.113.0","build":42,"size":1048576,"sha256":")" + std::string(64, 'a') + R"("})";
    // The status comes first, low byte first: 200 gives C8 00 and 404 gives 94 01.
    const auto withStatus = [](int status, const std::string& body) {
        Bytes bytes{static_cast<std::uint8_t>(status & 0xFF), static_cast<std::uint8_t>(status >> 8)};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    put("version_document", "wersja", withStatus(200, document));
    put("version_document", "bez_sumy", withStatus(200, R"({"version":"0.113.0","size":10})"));
    put("version_document", "blad", withStatus(404, "<html>Not found</html>"));
    put("zip_reader", "zapisany", testsupport::makeZip({{"Quillmark_Instalator.exe", testsupport::patternBytes(300)}}));
    // 8 is the ZIP method number of deflate. The first entry leaves it out and is stored, so one
    // archive holds both kinds, and the second name has its extension in capitals.
    put("zip_reader", "skompresowany",
        testsupport::makeZip({{"czytaj.txt", testsupport::patternBytes(40)}, {"setup.EXE", testsupport::patternBytes(1500), 8}}));
}

}  // namespace

// Takes exactly one argument and otherwise ends with code 2 before anything is written. The
// process is prepared and the root set before the first seed function; those functions pass
// nothing to one another.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "use: qv_fuzz_seeds <seeds folder>\n");
        return 2;
    }
    fuzzsupport::prepareProcess();
    g_root = argv[1];
    progressSeeds();
    codecSeeds();
    headerSeeds();
    islandSeeds();
    profileSeeds();
    websocketSeeds();
    gltfSeeds();
    serverSeeds();
    serverBusSeeds();
    serverTransportSeeds();
    updateRequestSeeds();
    netSeeds();
    updaterSeeds();
    return 0;
}
