// Poses of a loaded model: channel sampling for the bake, blending of baked frames, bone
// scaling and the joint queries. No OpenGL here.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/gfx/model.h"

namespace engine {

// Turns keyframes and baked frames into bone matrices. During loading, sampleAnimationChannel
// writes one channel's value into a node transform, and the results are baked into frames; at run
// time samplePose only blends two of those frames into a palette. scaleBones can then rework such
// a palette, using the bind matrices and the parent-first joint order that loading left in the
// model. The lookups answer a neutral value for an unknown name or index, and nothing here changes
// the model itself.
void sampleAnimationChannel(const AnimationChannel& channel, float t, NodeTrs& trs) {
    const std::vector<float>& times = channel.times;
    const size_t keys = times.size();
    if (keys == 0) return;
    size_t lower = 0;
    size_t upper = 0;
    float fraction = 0.0f;
    // Times outside the keys hold the first or last key, since nothing is extrapolated. With both
    // ends on the same key the fraction stays 0.
    if (t <= times[0]) {
        lower = upper = 0;
    } else if (t >= times[keys - 1]) {
        lower = upper = keys - 1;
    } else {
        // Finds the first key later than t. With keys at 0, 1 and 2 and t = 1, upper moves on to 2
        // and lower is 1, so the fraction is 0 and key 1 is hit exactly.
        upper = 1;
        while (upper < keys - 1 && !(times[upper] > t)) ++upper;
        lower = upper - 1;
        const float span = times[upper] - times[lower];
        // Step channels keep fraction 0 and so hold the lower key until the next one. The span
        // test avoids dividing by zero when two keys share a time.
        if (channel.interpolation != AnimationChannel::Interpolation::Step && span > 0.0f)
            fraction = (t - times[lower]) / span;
    }

    const bool rotation = channel.path == AnimationChannel::Path::Rotation;
    const size_t components = rotation ? 4 : 3;
    // Cubic-spline keys come as (in-tangent, value, out-tangent); only the value is used.
    const bool cubic = channel.interpolation == AnimationChannel::Interpolation::CubicSpline;
    auto element = [&](size_t key) -> const float* {
        // For cubic keys the value is the middle element of each triple: key 2 reads element 7,
        // which for a rotation starts at float 28.
        const size_t e = cubic ? 3 * key + 1 : key;
        if ((e + 1) * components > channel.values.size()) return nullptr;
        return &channel.values[e * components];
    };
    const float* a = element(lower);
    const float* b = element(upper);
    // With too few values for either key the transform is left alone, so the node keeps what the
    // caller put there.
    if (!a || !b) return;

    if (!rotation) {
        const glm::vec3 v = glm::vec3(a[0], a[1], a[2]) * (1.0f - fraction) + glm::vec3(b[0], b[1], b[2]) * fraction;
        if (channel.path == AnimationChannel::Path::Translation)
            trs.translation = v;
        else
            trs.scale = v;
        return;
    }

    // Shortest-path spherical interpolation, linear when the two are nearly the same.
    const glm::vec4 q0(a[0], a[1], a[2], a[3]);
    glm::vec4 q1(b[0], b[1], b[2], b[3]);
    float d = glm::dot(q0, q1);
    // q and -q are the same rotation. Flipping one when the dot product is negative makes the
    // blend take the shorter arc.
    if (d < 0.0f) {
        q1 = -q1;
        d = -d;
    }
    glm::vec4 q;
    // Near 1 the sine of the angle approaches zero and the division below would break down.
    // Rounding can also push the dot product past 1, where acos has no result; this branch catches
    // that as well.
    if (d > 0.9999999f) {
        q = q0 * (1.0f - fraction) + q1 * fraction;
    } else {
        const float theta = std::acos(d);
        q = (std::sin((1.0f - fraction) * theta) * q0 + std::sin(fraction * theta) * q1) / std::sin(theta);
    }
    const float length = glm::length(q);
    if (length > 0.0f) {
        q /= length;
        // The vector holds x, y, z, w, while this constructor takes w first.
        trs.rotation = glm::quat(q.w, q.x, q.y, q.z);
    } else {
        trs.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

float Model::animationDuration(int32_t animation) const {
    if (animation < 0 || size_t(animation) >= animations.size()) return 0.0f;
    return animations[size_t(animation)].duration;
}

int32_t Model::findAnimation(const std::string& name) const {
    for (size_t a = 0; a < animations.size(); ++a)
        if (animations[a].name == name) return int32_t(a);
    return -1;
}

int32_t Model::findNode(const std::string& name) const {
    for (size_t j = 0; j < jointNames.size(); ++j)
        if (jointNames[j] == name) return int32_t(j);
    return -1;
}

bool Model::nodeBounds(int32_t joint, glm::vec3& outMin, glm::vec3& outMax) const {
    if (joint < 0 || size_t(joint) >= jointBoundsMin.size() || size_t(joint) >= jointBoundsMax.size()) return false;
    outMin = jointBoundsMin[size_t(joint)];
    outMax = jointBoundsMax[size_t(joint)];
    // A joint that drives no vertices keeps its inverted box, so max.x is below min.x. The outputs
    // are written even then, and only the result tells the caller to ignore them.
    return outMax.x >= outMin.x;
}

glm::vec3 Model::nodePosition(int32_t joint) const {
    if (joint < 0 || size_t(joint) >= bindGlobal.size()) return glm::vec3(0.0f);
    return glm::vec3(bindGlobal[size_t(joint)][3]);
}

void Model::copyRestPose(std::vector<glm::mat4>& out) const { out = restPose; }

// Blends matrices element by element instead of interpolating rotations, which relies on
// neighbouring baked frames being close together.
void Model::samplePose(int32_t animation, float t, bool loop, std::vector<glm::mat4>& out) const {
    if (animation < 0 || size_t(animation) >= animations.size()) {
        copyRestPose(out);
        return;
    }
    const ModelAnimation& anim = animations[size_t(animation)];
    const size_t bones = size_t(boneCount);
    out.resize(bones);
    // A frame table shorter than its declared count would be read past its end, so the rest pose
    // is given instead.
    if (anim.frames.size() < size_t(anim.frameCount) * bones || anim.frameCount <= 0) {
        copyRestPose(out);
        return;
    }
    // A clip of zero length has a single pose, and fmod by zero would give no usable time.
    if (!(anim.duration > 0.0f)) {
        std::copy(anim.frames.begin(), anim.frames.begin() + long(bones), out.begin());
        return;
    }
    // For a one-second clip at 30 frames per second, t = 1.25 looped gives u = 0.25 and g = 7.5,
    // an even blend of frames 7 and 8. Without looping u stops at 1 and frame 30 is shown.
    // Negative times count as 0 in both cases.
    const float u = loop ? std::fmod(std::max(t, 0.0f), anim.duration) : std::clamp(t, 0.0f, anim.duration);
    const float g = u * sampleRate;
    const int32_t last = anim.frameCount - 1;
    const int32_t f0 = std::min(last, int32_t(g));
    int32_t f1 = std::min(last, f0 + 1);
    if (loop && f0 == last) f1 = 0;
    const float w = std::clamp(g - float(f0), 0.0f, 1.0f);
    const glm::mat4* a = &anim.frames[size_t(f0) * bones];
    const glm::mat4* b = &anim.frames[size_t(f1) * bones];
    for (size_t bone = 0; bone < bones; ++bone) out[bone] = b[bone] * w + a[bone] * (1.0f - w);
}

void Model::scaleBones(std::vector<glm::mat4>& palette, const std::vector<glm::vec3>& scales) const {
    const size_t joints = bindGlobal.size();
    if (joints == 0 || palette.size() < joints || inverseBind.size() < joints || jointParents.size() < joints) return;
    auto scaleOf = [&](size_t j) { return j < scales.size() ? scales[j] : glm::vec3(1.0f); };
    std::vector<glm::mat4> posed(joints);
    // A palette entry is the joint's global matrix times its inverse bind matrix, so multiplying
    // by the bind matrix recovers the posed global.
    for (size_t j = 0; j < joints; ++j) posed[j] = palette[j] * bindGlobal[j];
    // Holds the rebuilt globals without any joint's own scale. The scale enters only the palette,
    // so children do not inherit it in their geometry.
    std::vector<glm::mat4> scaled = posed;
    // Parents must come first, because each child builds on its parent's finished entry in scaled.
    for (int32_t d : jointOrder) {
        const size_t dj = size_t(d);
        const int32_t e = jointParents[dj];
        if (e < 0) {
            scaled[dj] = posed[dj];
        } else {
            glm::mat4 relative = glm::inverse(posed[size_t(e)]) * posed[dj];
            // Only the offset is stretched, not the child's axes: a parent scale of (2, 2, 2)
            // moves a child at (0, 1, 0) to (0, 2, 0).
            relative[3] = glm::vec4(glm::vec3(relative[3]) * scaleOf(size_t(e)), 1.0f);
            scaled[dj] = scaled[size_t(e)] * relative;
        }
        // The inverse bind matrix first brings vertices into the joint's own space, so the scale
        // acts along the joint's axes and around its origin.
        palette[dj] = scaled[dj] * glm::scale(glm::mat4(1.0f), scaleOf(dj)) * inverseBind[dj];
    }
}

}  // namespace engine
