// The generated character models, read back from the build's asset folder with cgltf the way the
// game's model loader reads them: names of bones and clips the game looks up, the bone cap, the
// embedded colour image, head joints that own vertices, clips that move and loops that close, and
// the recolour masks matching the colours they mark.
#include <gtest/gtest.h>

#include <cgltf.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/gfx/look_tables.h"

namespace {

// SDL returns the program's folder with a trailing separator, so the pieces join without adding
// one.
std::string assetFile(const std::string& name) { return std::string(SDL_GetBasePath()) + "assets/" + name; }

std::vector<unsigned char> readFile(const std::string& name) {
    // A file that cannot be opened yields an empty vector, not an error; callers test for
    // emptiness to report it missing. Binary mode keeps the bytes as stored.
    std::ifstream in(assetFile(name), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GltfDeleter {
    // Frees the parsed tree together with the buffers cgltf_load_buffers attached to it.
    // unique_ptr skips the deleter for null.
    void operator()(cgltf_data* d) const { cgltf_free(d); }
};
using Gltf = std::unique_ptr<cgltf_data, GltfDeleter>;

// Parses from memory, loads the buffers without a base path (so only embedded data works) and
// validates, as the game's loader does. Keeps the bytes alive beside the parsed data.
struct Loaded {
    // For a binary glTF, cgltf points into this memory instead of copying it, so it must outlive
    // `data`. Declared first, it is destroyed last; moving the struct keeps the vector's heap
    // block, so those pointers stay valid.
    std::vector<unsigned char> bytes;
    // Null when loading failed at some step; callers assert on that before using it.
    Gltf data;
};

Loaded load(const std::string& name) {
    Loaded l;
    l.bytes = readFile(name);
    if (l.bytes.empty()) {
        // ADD_FAILURE rather than ASSERT, because a fatal assertion can only sit in a function
        // returning void. The test goes on and the null `data` tells the caller to stop.
        ADD_FAILURE() << name << ": missing or empty";
        return l;
    }
    cgltf_options options{};
    cgltf_data* raw = nullptr;
    if (cgltf_parse(&options, l.bytes.data(), l.bytes.size(), &raw) != cgltf_result_success) {
        ADD_FAILURE() << name << ": not a glTF file";
        return l;
    }
    // Ownership is taken before the buffers load, so the failure path below frees the tree through
    // reset().
    l.data.reset(raw);
    // Validation checks that accessors fit inside their buffer views, which the key and vertex
    // reads in the helpers below rely on. It needs the parsed tree, so it comes after parsing.
    if (cgltf_load_buffers(&options, raw, nullptr) != cgltf_result_success ||
        cgltf_validate(raw) != cgltf_result_success) {
        ADD_FAILURE() << name << ": buffers do not load or validate";
        l.data.reset();
    }
    return l;
}

// Exact, case-sensitive match; the first clip of that name wins. Names are optional in glTF, hence
// the null test before strcmp. The result points into `d` and is valid only while its Loaded
// lives.
const cgltf_animation* findClip(const cgltf_data* d, const char* name) {
    for (cgltf_size i = 0; i < d->animations_count; ++i)
        if (d->animations[i].name && std::strcmp(d->animations[i].name, name) == 0) return &d->animations[i];
    return nullptr;
}

// Returns the position in skin 0's joint list, not a node index. Vertex joint attributes use the
// same numbering, so the result can go straight to verticesOnJoint. -1 means no skin or no such
// name.
int findJoint(const cgltf_data* d, const char* name) {
    if (d->skins_count == 0) return -1;
    const cgltf_skin& skin = d->skins[0];
    for (cgltf_size j = 0; j < skin.joints_count; ++j)
        if (skin.joints[j]->name && std::strcmp(skin.joints[j]->name, name) == 0) return int(j);
    return -1;
}

float clipDuration(const cgltf_animation& a) {
    float d = 0.0f;
    for (cgltf_size c = 0; c < a.channels_count; ++c) {
        const cgltf_accessor* in = a.channels[c].sampler->input;
        float t = 0.0f;
        // Key times increase within a sampler, so the last one is the channel's end. The clip
        // lasts as long as its longest channel: ends at 0.8 and 1.2 give 1.2.
        cgltf_accessor_read_float(in, in->count - 1, &t, 1);
        d = std::max(d, t);
    }
    return d;
}

// Largest change of any rotation or translation value over the clip.
float clipMotion(const cgltf_animation& a) {
    float most = 0.0f;
    for (cgltf_size c = 0; c < a.channels_count; ++c) {
        const cgltf_accessor* out = a.channels[c].sampler->output;
        const int n = int(cgltf_num_components(out->type));
        // Sixteen floats hold the largest accessor type, a 4x4 matrix.
        float first[16] = {}, v[16] = {};
        cgltf_accessor_read_float(out, 0, first, std::size_t(n));
        for (cgltf_size k = 1; k < out->count; ++k) {
            cgltf_accessor_read_float(out, k, v, std::size_t(n));
            // Measured against the first key, not the previous one, so slow drift adds up: 0,
            // 0.03, 0.06 gives 0.06. Quaternion components and translation units share the one
            // maximum, which makes this a test for movement, not a distance.
            for (int i = 0; i < n; ++i) most = std::max(most, std::fabs(v[i] - first[i]));
        }
    }
    return most;
}

// A looping clip ends where it starts: every channel's last key equals its first (a rotation may
// also come back as the negated quaternion).
bool loopCloses(const cgltf_animation& a) {
    for (cgltf_size c = 0; c < a.channels_count; ++c) {
        const cgltf_accessor* out = a.channels[c].sampler->output;
        const int n = int(cgltf_num_components(out->type));
        // Four floats are enough for a translation or scale (3) and a quaternion (4).
        float f[4] = {}, l[4] = {};
        cgltf_accessor_read_float(out, 0, f, std::size_t(n));
        cgltf_accessor_read_float(out, out->count - 1, l, std::size_t(n));
        float same = 0.0f, negated = 0.0f;
        for (int i = 0; i < n; ++i) {
            same = std::max(same, std::fabs(f[i] - l[i]));
            negated = std::max(negated, std::fabs(f[i] + l[i]));
        }
        // q and -q are the same rotation: (0,0,0,1) ending at (0,0,0,-1) has same = 2 but negated
        // = 0 and passes. Only four-component channels get this choice; otherwise a translation
        // going from 0.5 to -0.5 would count as closed.
        if (std::min(same, n == 4 ? negated : same) > 1e-3f) return false;
    }
    return true;
}

// The colour image of the first material that has one, embedded in a buffer view.
const cgltf_image* baseColourImage(const cgltf_data* d) {
    for (cgltf_size m = 0; m < d->meshes_count; ++m) {
        for (cgltf_size p = 0; p < d->meshes[m].primitives_count; ++p) {
            const cgltf_material* mat = d->meshes[m].primitives[p].material;
            // Primitives without a material or a base colour texture are passed over, so the
            // search goes on to later ones.
            if (!mat || !mat->pbr_metallic_roughness.base_color_texture.texture) continue;
            const cgltf_image* image = mat->pbr_metallic_roughness.base_color_texture.texture->image;
            // An image that only names an outside file has no buffer view and is skipped as well.
            if (image && image->buffer_view) return image;
        }
    }
    return nullptr;
}

struct Rgba {
    int w = 0, h = 0;
    // Rows from the top, four bytes per pixel; empty when decoding failed.
    std::vector<unsigned char> px;
    // Not bounds checked: x and y must lie inside w and h. In an image 4 wide, pixel (1, 2) starts
    // at byte (2 * 4 + 1) * 4 = 36.
    const unsigned char* at(int x, int y) const { return &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4]; }
};

Rgba decode(const unsigned char* bytes, std::size_t size) {
    Rgba img;
    int channels = 0;
    // Asking for 4 channels gives the same layout whatever the file holds; `channels` receives the
    // file's own count and is not used. The pixels are copied out so that stb's block can be freed
    // right here.
    unsigned char* p = stbi_load_from_memory(bytes, int(size), &img.w, &img.h, &channels, 4);
    if (p) {
        img.px.assign(p, p + std::size_t(img.w) * std::size_t(img.h) * 4);
        stbi_image_free(p);
    }
    return img;
}

Rgba embeddedImage(const cgltf_data* d) {
    const cgltf_image* image = baseColourImage(d);
    if (!image) return {};
    // Needs the buffers loaded, as load() does. baseColourImage returns only images with a buffer
    // view, so that pointer needs no test here.
    const auto* bytes =
        static_cast<const unsigned char*>(image->buffer_view->buffer->data) + image->buffer_view->offset;
    return decode(bytes, image->buffer_view->size);
}

// Number of vertices bound with weight above 0.5 to the given joint (skinned primitives only).
int verticesOnJoint(const cgltf_data* d, int joint) {
    int count = 0;
    for (cgltf_size m = 0; m < d->meshes_count; ++m) {
        for (cgltf_size p = 0; p < d->meshes[m].primitives_count; ++p) {
            const cgltf_primitive& prim = d->meshes[m].primitives[p];
            const cgltf_accessor *joints = nullptr, *weights = nullptr;
            for (cgltf_size a = 0; a < prim.attributes_count; ++a) {
                // Only the first set of joints and weights (index 0) is read, which holds four
                // influences per vertex.
                if (prim.attributes[a].index != 0) continue;
                if (prim.attributes[a].type == cgltf_attribute_type_joints) joints = prim.attributes[a].data;
                if (prim.attributes[a].type == cgltf_attribute_type_weights) weights = prim.attributes[a].data;
            }
            if (!joints || !weights) continue;
            for (cgltf_size v = 0; v < joints->count; ++v) {
                cgltf_uint j[4] = {};
                float w[4] = {};
                cgltf_accessor_read_uint(joints, v, j, 4);
                cgltf_accessor_read_float(weights, v, w, 4);
                // The weights of a glTF vertex add up to one, so at most one of the four can
                // exceed 0.5 and a vertex is counted once at most. Vertices blended evenly between
                // joints count for none.
                for (int i = 0; i < 4; ++i)
                    if (w[i] > 0.5f && int(j[i]) == joint) ++count;
            }
        }
    }
    return count;
}

// Every joint index used by a vertex lies inside skin 0.
bool jointIndicesInRange(const cgltf_data* d) {
    // Without a skin the limit is 0, so a single vertex with joint data makes the check fail; a
    // model with neither passes.
    const cgltf_size joints = d->skins_count ? d->skins[0].joints_count : 0;
    for (cgltf_size m = 0; m < d->meshes_count; ++m) {
        for (cgltf_size p = 0; p < d->meshes[m].primitives_count; ++p) {
            const cgltf_primitive& prim = d->meshes[m].primitives[p];
            for (cgltf_size a = 0; a < prim.attributes_count; ++a) {
                if (prim.attributes[a].type != cgltf_attribute_type_joints) continue;
                const cgltf_accessor* acc = prim.attributes[a].data;
                for (cgltf_size v = 0; v < acc->count; ++v) {
                    cgltf_uint j[4] = {};
                    cgltf_accessor_read_uint(acc, v, j, 4);
                    // All four slots are tested, including those whose weight is zero.
                    for (cgltf_uint x : j)
                        if (x >= joints) return false;
                }
            }
        }
    }
    return true;
}

struct ModelSpec {
    const char* file;
    // Names that must be present, spelled exactly so.
    std::vector<const char*> clips;
    std::vector<const char*> looping;  // of those, the ones the game plays in a loop
    bool enemy = false;
    // The file also has a low-detail copy at lodPath(), held to the same spec.
    bool lod = false;
};

const std::vector<const char*> kHeroBones = {"hips",       "spine",      "chest",      "head",       "upperarm.l",
                                             "upperarm.r", "lowerarm.l", "lowerarm.r", "upperleg.l", "upperleg.r",
                                             "lowerleg.l", "lowerleg.r", "foot.l",     "wrist.l",    "hand.l",
                                             "handslot.l", "wrist.r",    "hand.r",     "handslot.r"};

std::vector<ModelSpec> allModels() {
    // The entries for dogs and traders leave out the last two fields, which then stay false, so no
    // low-detail copy is looked for beside them.
    std::vector<ModelSpec> v;
    for (const char* hero : {"models/player_rogue.glb", "models/player_knight.glb", "models/player_mage.glb",
                             "models/player_barbarian.glb"})
        v.push_back({hero,
                     {"Idle", "Running_A", "Death_A", "Jump_Idle", "Sit_Floor_Pose", "Attack", "Throw"},
                     {"Idle", "Running_A", "Jump_Idle"},
                     false,
                     true});
    const std::pair<const char*, const char*> enemies[] = {{"models/skeleton_meshy_basic.glb", "Walking"},
                                                           {"models/skeleton_meshy_fast.glb", "Running"},
                                                           {"models/skeleton_meshy_heavy.glb", "Walking"},
                                                           {"models/skeleton_meshy_mage.glb", "Walking"},
                                                           {"models/demon_imp.glb", "Walking"},
                                                           {"models/demon_hound.glb", "Running"},
                                                           {"models/demon_brute.glb", "Walking"},
                                                           {"models/demon_cultist.glb", "Walking"},
                                                           {"models/demon_ash_lord.glb", "Walking"}};
    // The moving clip is "Walking" or "Running" depending on the model. It goes into both lists:
    // it must exist and its loop must close.
    for (const auto& [file, walk] : enemies)
        v.push_back({file, {walk, "Death_A", "Spellcast_Shoot"}, {walk}, true, true});
    for (const char* dog : {"models/pet_dog_0.glb", "models/pet_dog_1.glb", "models/pet_dog_2.glb"})
        v.push_back({dog, {"Idle", "Run", "Bite"}, {"Idle", "Run"}});
    for (const char* trader : {"models/raj_handlarz_kowal.glb", "models/raj_handlarz_alchemiczka.glb",
                               "models/raj_handlarz_czarodziej.glb", "models/raj_handlarz_kupcowa.glb"})
        v.push_back({trader, {"Idle", "Wave"}, {"Idle"}});
    return v;
}

// Cuts the last four characters, so the path must end in ".glb": "models/demon_imp.glb" becomes
// "models/demon_imp_lod.glb".
std::string lodPath(const std::string& path) { return path.substr(0, path.size() - 4) + "_lod.glb"; }

void checkCharacter(const std::string& file, const ModelSpec& spec) {
    SCOPED_TRACE(file);
    const Loaded l = load(file);
    const cgltf_data* d = l.data.get();
    // A failed ASSERT leaves only this function, so the remaining models are still checked.
    ASSERT_NE(d, nullptr);
    // Exactly one skin, since the joint helpers look at skin 0 alone.
    ASSERT_EQ(d->skins_count, 1u);
    // The loader refuses more than 47 joints (48 bones with its extra one); ragdolls need 3.
    EXPECT_GE(d->skins[0].joints_count, 3u);
    EXPECT_LE(d->skins[0].joints_count, 47u);
    EXPECT_TRUE(jointIndicesInRange(d));
    const Rgba image = embeddedImage(d);
    EXPECT_GT(image.w, 0) << "no embedded, decodable base-colour image";
    for (const char* name : spec.clips) {
        const cgltf_animation* clip = findClip(d, name);
        ASSERT_NE(clip, nullptr) << "clip " << name;
        EXPECT_GT(clipDuration(*clip), 0.3f) << name;
        // This holds for "Sit_Floor_Pose" too: even a held pose needs some value that changes by
        // more than 0.05.
        EXPECT_GT(clipMotion(*clip), 0.05f) << name << " does not move";
    }
    for (const char* name : spec.looping) {
        const cgltf_animation* clip = findClip(d, name);
        // A missing clip has already ended the function above if it is listed in `clips`; the test
        // covers a name present only in `looping`.
        if (clip) {
            EXPECT_TRUE(loopCloses(*clip)) << name << " jumps where it loops";
        }
    }
    // The head joint's name differs between models. Names not found give -1, so the maximum picks
    // the one that exists: -1, 5, -1 gives 5.
    const int head = std::max({findJoint(d, "mixamorig:Head"), findJoint(d, "head"), findJoint(d, "Head")});
    ASSERT_GE(head, 0) << "no head joint";
    EXPECT_GT(verticesOnJoint(d, head), 20) << "nothing weighted to the head";
}

TEST(GeneratedModels, CharactersCarryTheirClipsBonesAndImage) {
    for (const ModelSpec& spec : allModels()) {
        checkCharacter(spec.file, spec);
        if (spec.lod) checkCharacter(lodPath(spec.file), spec);
    }
}

TEST(GeneratedModels, HeroesHaveEveryBoneThePosesAndSlidersUse) {
    for (const char* file :
         {"models/player_rogue.glb", "models/player_knight.glb", "models/player_mage.glb",
          "models/player_barbarian.glb", "models/player_rogue_lod.glb", "models/player_knight_lod.glb",
          "models/player_mage_lod.glb", "models/player_barbarian_lod.glb"}) {
        SCOPED_TRACE(file);
        const Loaded l = load(file);
        ASSERT_NE(l.data, nullptr);
        for (const char* bone : kHeroBones) EXPECT_GE(findJoint(l.data.get(), bone), 0) << bone;
        // Leg height (hip above ankle) is what the leg slider lifts the model by.
        const cgltf_data* d = l.data.get();
        float hip[16], foot[16];
        cgltf_node_transform_world(d->skins[0].joints[findJoint(d, "upperleg.l")], hip);
        cgltf_node_transform_world(d->skins[0].joints[findJoint(d, "foot.l")], foot);
        // World matrices are column-major, so element 13 is the y translation. A hip at 0.9 and a
        // foot at 0.1 give 0.8, which passes.
        EXPECT_GT(hip[13] - foot[13], 0.4f);
    }
}

// The low-detail copies must pose exactly like the full models: same joints in the same order.
TEST(GeneratedModels, LowDetailCopiesShareTheSkeleton) {
    for (const ModelSpec& spec : allModels()) {
        if (!spec.lod) continue;
        SCOPED_TRACE(spec.file);
        const Loaded full = load(spec.file), low = load(lodPath(spec.file));
        ASSERT_NE(full.data, nullptr);
        ASSERT_NE(low.data, nullptr);
        const cgltf_skin &a = full.data->skins[0], &b = low.data->skins[0];
        // Fatal, because the loop below indexes both joint lists with one counter.
        ASSERT_EQ(a.joints_count, b.joints_count);
        for (cgltf_size j = 0; j < a.joints_count; ++j) EXPECT_STREQ(a.joints[j]->name, b.joints[j]->name);
    }
}

// Where a mask marks channel i (R = 32 i), the model's own colour is that channel's reference.
void checkMask(const std::string& model, const std::string& mask, const std::vector<std::vector<float>>& refs,
               const std::vector<int>& requiredChannels) {
    SCOPED_TRACE(model);
    const Loaded l = load(model);
    ASSERT_NE(l.data, nullptr);
    const Rgba colour = embeddedImage(l.data.get());
    const std::vector<unsigned char> bytes = readFile(mask);
    ASSERT_FALSE(bytes.empty()) << mask;
    const Rgba m = decode(bytes.data(), bytes.size());
    // The sizes must agree first, as the same x and y address both images below.
    ASSERT_EQ(m.w, colour.w);
    ASSERT_EQ(m.h, colour.h);
    // Slot 0 stands for unmarked pixels and is not set; 1 to 6 are the channels.
    std::vector<bool> seen(7, false);
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            const int r = m.at(x, y)[0];
            // Only the red byte counts. 96 is channel 3; 100 leaves a remainder of 4 and fails;
            // 224 would be channel 7 and fails the next check. A mask with smoothed or resampled
            // edges would therefore be refused.
            ASSERT_EQ(r % 32, 0) << "mask value " << r;
            const int channel = r / 32;
            ASSERT_LE(channel, 6);
            if (channel == 0) continue;
            seen[std::size_t(channel)] = true;
            for (int c = 0; c < 3; ++c) {
                // Channels count from 1 and the references from 0. A reference of 0.5 becomes
                // int(127.5 + 0.5) = 128, and one step either way is accepted for rounding. The
                // fatal assertion stops at the first wrong pixel instead of reporting thousands.
                const int want = int(refs[std::size_t(channel - 1)][std::size_t(c)] * 255.0f + 0.5f);
                ASSERT_NEAR(colour.at(x, y)[c], want, 1) << "channel " << channel << " at " << x << "," << y;
            }
        }
    }
    // Guards against a blank mask, which would pass the pixel loop without comparing anything. An
    // empty list skips this.
    for (int c : requiredChannels) EXPECT_TRUE(seen[std::size_t(c)]) << "channel " << c << " never marked";
}

// The references are the game's look tables: what the look editor recolours must be what the
// models wear.
std::vector<std::vector<float>> lookRefs(int set) {
    std::vector<std::vector<float>> refs;
    // `set` picks a row of the look table; its colours keep their order, so entry 0 belongs to
    // mask channel 1.
    for (const glm::vec3& c : engine::kLookReference[set]) refs.push_back({c.x, c.y, c.z});
    return refs;
}

TEST(GeneratedModels, HeroMasksMarkTheClassColours) {
    // The order must match the first four rows of the look table, since `c` selects both the file
    // and the reference colours.
    const char* stems[4] = {"rogue", "knight", "mage", "barbarian"};
    for (int c = 0; c < 4; ++c) {
        const std::string base = std::string("models/player_") + stems[c];
        checkMask(base + ".glb", base + "_mask.png", lookRefs(c), {1, 2, 3, 4, 5, 6});
        // The low-detail model shares the full model's mask, so its image must have the same size
        // and the same colours at the marked pixels. That the mask uses all six channels is
        // settled by the line before.
        checkMask(base + "_lod.glb", base + "_mask.png", lookRefs(c), {});
    }
}

TEST(GeneratedModels, LookPartsLoadWithTheirMasks) {
    const std::vector<std::vector<float>> partRefs = lookRefs(engine::kLookRefHeadParts);
    const std::vector<std::vector<float>> baseRefs = lookRefs(engine::kLookRefBaseHead);
    checkMask("models/look/glowa_bazowa.glb", "models/look/glowa_bazowa_mask.png", baseRefs, {4, 5});
    // How many numbered files each kind has, counted from 0: head_0 to head_7, for example. A part
    // added to the assets is tested only once its count is raised here.
    const std::pair<const char*, int> rows[] = {{"head", 8}, {"hair", 7}, {"beard", 5}};
    for (const auto& [stem, count] : rows) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "models/look/" + std::string(stem) + "_" + std::to_string(i);
            SCOPED_TRACE(name);
            const Loaded l = load(name + ".glb");
            ASSERT_NE(l.data, nullptr);
            // Drawn with one matrix (head bone × placement): no skin, all in the head frame.
            EXPECT_EQ(l.data->skins_count, 0u);
            EXPECT_GT(embeddedImage(l.data.get()).w, 0);
            // No channel is required, so a part may leave some unmarked.
            checkMask(name + ".glb", name + "_mask.png", partRefs, {});
            // The shared mask has to fit each part as well: the same image size, and the reference
            // colour wherever it marks a pixel. Changing the image layout of one part alone breaks
            // this.
            checkMask(name + ".glb", "models/look/czesci_mask.png", partRefs, {});
        }
    }
}

}  // namespace
