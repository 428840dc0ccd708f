/*
 * Builds looping and one-shot animations for a four-legged rig as functions of time. Each builder
 * returns a name, a duration and a function that turns the time into a fraction of the clip,
 * derives a few waves or pulses from it, and hands them to a QPoser, which writes joint rotations
 * and the hip offset into the pose. The functions keep a reference to the Quadruped, so it must
 * outlive the clips, while the style is copied.
 */
#include "tools/assetgen/models/quad_clips.h"

#include "tools/assetgen/models/mathx.h"

namespace assetgen::models {

namespace {

// Legs hang down from unrotated joints: a negative pitch swings a leg forward, a positive pitch of
// the lower joint folds the paw back; a positive head pitch lowers the nose, a positive jaw pitch
// opens the mouth; the tail wags with yaw.
struct QPoser {
    const Quadruped& q;
    Pose& p;

    // The three pitches add up to zero (for fwd 0.62 and fold 0.15: -0.62 + 0.15 + 0.47), so the
    // paw keeps the pitch of the hips or chest the leg hangs from, however far the leg swings.
    void leg(int i, float fwd, float fold) {
        p.rot[std::size_t(q.upper[i])] = {-fwd, 0.0f, 0.0f};
        p.rot[std::size_t(q.lower[i])] = {fold, 0.0f, 0.0f};
        p.rot[std::size_t(q.paw[i])] = {fwd - fold, 0.0f, 0.0f};
    }
    // Writes only the x parts, so a roll set on the hips, as in the death clip, survives this
    // call.
    void body(float hips, float spine, float chest) {
        p.rot[std::size_t(q.hips)].x = hips;
        p.rot[std::size_t(q.spine)].x = spine;
        p.rot[std::size_t(q.chest)].x = chest;
    }
    // The head is a child of the neck, so two halves of the yaw add up to the whole turn.
    void head(float neck, float head, float yaw = 0.0f, float roll = 0.0f) {
        p.rot[std::size_t(q.neck)] = {neck, yaw * 0.5f, 0.0f};
        p.rot[std::size_t(q.head)] = {head, yaw * 0.5f, roll};
    }
    void jaw(float open) { p.rot[std::size_t(q.jaw)] = {open, 0.0f, 0.0f}; }
    // Joints inherit from each other, so the bends add up: the tip turns by 0.6 + 0.9 + 1.2 = 2.7
    // times `wag`.
    void tail(float lift, float wag) {
        for (int i = 0; i < 3; ++i)
            p.rot[std::size_t(q.tail[i])] = {-lift * (i == 0 ? 1.0f : 0.3f), wag * (0.6f + 0.3f * float(i)), 0.0f};
    }
    void root(const glm::vec3& m) { p.move[std::size_t(q.hips)] = m; }
};

}  // namespace

ClipDef quadIdleClip(const Quadruped& q, const QuadStyle& s, const char* name, float duration) {
    return {name, duration, [&q, s, duration](float t, Pose& p) {
                QPoser a{q, p};
                const float ph = t / duration;
                const float br = wave(ph * 2.0f);
                // Spine and chest pitch cancel, so breathing moves the back without rocking the
                // neck and head.
                a.body(0.0f, 0.02f * br, -0.02f * br);
                a.head(-0.1f + s.headCarry, 0.05f * wave(ph), 0.35f * wave(ph + 0.2f), 0.08f * wave(ph * 2.0f + 0.1f));
                a.jaw(0.12f + 0.08f * wave(ph * 8.0f));
                a.tail(0.5f, 0.45f * s.tailWag * wave(ph * 4.0f));
                for (int i = 0; i < 4; ++i) a.leg(i, 0.0f, 0.02f);
                a.root({0.0f, -0.005f * (1.0f + br), 0.0f});
            }};
}

ClipDef quadRunClip(const Quadruped& q, const QuadStyle& s, const char* name, float duration) {
    return {name, duration, [&q, s, duration](float t, Pose& p) {
                QPoser a{q, p};
                const float ph = t / duration;
                // In leg order, front pair then hind pair: the legs of a pair are a tenth of a
                // cycle apart and the hind pair follows half a cycle after the front.
                static const float offset[4] = {0.0f, 0.1f, 0.5f, 0.6f};
                for (int i = 0; i < 4; ++i) {
                    const float sw = wave(ph + offset[i]);
                    const float lift = fcos((ph + offset[i]) * 2.0f * kPi);
                    // The cosine is positive while the leg swings forward, so the paw folds up
                    // only then and stays near 0.15 on the way back. At stride 1 the fold peaks at
                    // 1.05.
                    const float fold = 0.15f + 0.9f * s.stride * (lift > 0.0f ? lift : 0.0f);
                    a.leg(i, 0.62f * s.stride * sw, fold * (i < 2 ? 1.0f : 0.8f));
                }
                const float flex = wave(ph + 0.25f);
                a.body(0.1f * flex, -0.12f * flex, 0.08f * flex);
                a.head(0.1f + s.headCarry - 0.1f * flex, -0.05f * flex);
                a.jaw(0.25f);
                a.tail(0.25f, 0.25f * s.tailWag * wave(ph));
                a.root({0.0f, 0.045f * wave(ph * 2.0f + 0.1f), 0.0f});
            }};
}

ClipDef quadBiteClip(const Quadruped& q, const QuadStyle& s, const char* name, float duration) {
    return {name, duration, [&q, s, duration](float t, Pose& p) {
                QPoser a{q, p};
                const float u = t / duration;
                // Each product of ramps is a pulse that rises and falls again. The pull back peaks
                // at u = 0.25, the snap is full at 0.42 and the jaws have closed by 0.46; all are
                // zero at u = 1, so the clip ends in the stance.
                const float back = ramp(u, 0.0f, 0.25f) * (1.0f - ramp(u, 0.25f, 0.4f));
                const float snap = ramp(u, 0.25f, 0.42f) * (1.0f - ramp(u, 0.6f, 1.0f));
                const float open = ramp(u, 0.0f, 0.3f) * (1.0f - ramp(u, 0.36f, 0.46f));
                a.body(0.08f * snap - 0.05f * back, 0.05f * snap, 0.08f * snap);
                a.head(-0.35f * back + 0.3f * snap + s.headCarry, -0.2f * back + 0.35f * snap);
                a.jaw(0.9f * open + 0.05f);
                a.tail(0.4f, 0.3f * s.tailWag * wave(u * 2.0f));
                a.leg(0, -0.1f * back + 0.35f * snap, 0.1f);
                a.leg(1, -0.1f * back + 0.3f * snap, 0.15f);
                a.leg(2, -0.25f * snap, 0.1f);
                a.leg(3, -0.25f * snap, 0.1f);
                a.root({0.0f, -0.03f * back, -0.06f * back + 0.14f * snap});
            }};
}

ClipDef quadDeathClip(const Quadruped& q, const QuadStyle& s, const char* name, float duration) {
    return {name, duration, [&q, s, duration](float t, Pose& p) {
                QPoser a{q, p};
                const float u = t / duration;
                const float buckle = ramp(u, 0.0f, 0.35f);
                const float roll = ramp(u, 0.2f, 0.8f);
                const float limp = ramp(u, 0.6f, 1.0f);
                a.body(0.0f, 0.1f * buckle, -0.1f * buckle);
                p.rot[std::size_t(q.hips)].z = 1.45f * roll;  // onto its side
                a.head(0.2f * buckle - 0.3f * limp + s.headCarry, 0.3f * limp, 0.0f, 0.0f);
                a.jaw(0.5f * limp);
                a.tail(-0.2f * limp, 0.0f);
                for (int i = 0; i < 4; ++i)
                    a.leg(i, (i < 2 ? 0.4f : -0.3f) * buckle * (1.0f - roll) + 0.2f * limp,
                          0.8f * buckle * (1.0f - 0.6f * limp));
                const float h = q.spec.hipY;
                // The hips sink from `h` to 0.16 above the ground: for a hip height of 0.45 the
                // drop is 0.29. The shift towards -x follows the side the body rolls to. Nothing
                // ramps back, so the last pose is the lying one.
                a.root({-0.25f * h * roll, -(h - 0.16f) * ramp(u, 0.05f, 0.75f), 0.0f});
            }};
}

ClipDef quadLungeClip(const Quadruped& q, const QuadStyle& s, const char* name, float duration) {
    return {name, duration, [&q, s, duration](float t, Pose& p) {
                QPoser a{q, p};
                const float u = t / duration;
                // The rearing fades from 0.42 to 0.55 while the lunge grows from 0.45 to 0.6; this
                // overlap blends the two and keeps the jaws open between them.
                const float rear = ramp(u, 0.0f, 0.4f) * (1.0f - ramp(u, 0.42f, 0.55f));
                const float lunge = ramp(u, 0.45f, 0.6f) * (1.0f - ramp(u, 0.75f, 1.0f));
                a.body(-0.45f * rear + 0.15f * lunge, 0.1f * rear, 0.0f);
                a.head(-0.5f * rear + 0.3f * lunge + s.headCarry, -0.2f * rear + 0.2f * lunge);
                a.jaw(0.7f * rear + 0.6f * lunge);
                a.tail(0.6f * rear, 0.0f);
                a.leg(0, 0.6f * rear + 0.5f * lunge, 0.9f * rear);
                a.leg(1, 0.5f * rear + 0.45f * lunge, 1.0f * rear);
                a.leg(2, 0.35f * rear - 0.3f * lunge, 0.2f);
                a.leg(3, 0.35f * rear - 0.3f * lunge, 0.2f);
                a.root({0.0f, 0.04f * rear - 0.04f * lunge, 0.2f * lunge});
            }};
}

}  // namespace assetgen::models
