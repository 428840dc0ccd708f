#include "tools/assetgen/models/anim.h"

#include <cmath>

#include "tools/assetgen/models/mathx.h"

namespace assetgen::models {

BakedClip bakeClip(const Rig& rig, const ClipDef& clip) {
    BakedClip out;
    out.name = clip.name;
    const int keys = std::max(1, int(std::lround(clip.duration * float(kKeysPerSecond)))) + 1;
    const std::size_t n = rig.joints.size();
    std::vector<Pose> poses;
    poses.reserve(std::size_t(keys));
    // Keys sit on the game's 30 Hz sampling grid; the pose function sees its own time scale, so
    // that its last key is exactly its duration (a loop closes without a seam).
    const float stretch = clip.duration / (float(keys - 1) / float(kKeysPerSecond));
    for (int k = 0; k < keys; ++k) {
        const float t = float(k) / float(kKeysPerSecond);
        out.times.push_back(t);
        Pose pose(n);
        clip.pose(k == keys - 1 ? clip.duration : t * stretch, pose);
        poses.push_back(std::move(pose));
    }
    for (std::size_t j = 0; j < n; ++j) {
        bool rotates = false, moves = false;
        for (const Pose& p : poses) {
            rotates = rotates || glm::length(p.rot[j]) > 1e-6f;
            moves = moves || glm::length(p.move[j]) > 1e-6f;
        }
        if (moves) {
            BakedTrack track;
            track.joint = int(j);
            track.translation = true;
            const glm::vec3 rest = rig.local(int(j));
            for (const Pose& p : poses) {
                const glm::vec3 v = rest + p.move[j];
                track.values.insert(track.values.end(), {v.x, v.y, v.z});
            }
            out.tracks.push_back(std::move(track));
        }
        if (rotates) {
            BakedTrack track;
            track.joint = int(j);
            glm::quat prev(1.0f, 0.0f, 0.0f, 0.0f);
            for (const Pose& p : poses) {
                glm::quat q = glm::normalize(euler(p.rot[j]));
                // Keep neighbouring keys in the same hemisphere so every reader takes the short way.
                if (glm::dot(q, prev) < 0.0f) q = -q;
                prev = q;
                track.values.insert(track.values.end(), {q.x, q.y, q.z, q.w});
            }
            out.tracks.push_back(std::move(track));
        }
    }
    if (out.tracks.empty() && n > 0) {  // a clip needs at least one channel: hold the root still
        BakedTrack track;
        for (std::size_t k = 0; k < out.times.size(); ++k)
            track.values.insert(track.values.end(), {0.0f, 0.0f, 0.0f, 1.0f});
        out.tracks.push_back(std::move(track));
    }
    return out;
}

}  // namespace assetgen::models
