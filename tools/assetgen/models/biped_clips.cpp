/*
 * Builds the biped's clips as functions that compute a pose from time, for idling and moving as
 * well as for attacks, gestures and death. Each call wraps the pose in a Poser, lays down the
 * resting stance and then overwrites the joints that the motion needs. The Poser's helpers assign
 * rather than add, so the last call for a joint wins and the order of calls matters. Looping
 * motion comes from periodic waves, one-off motion from products of ramps. The functions copy the
 * style but keep a reference to the biped, which must therefore outlive the clips.
 */
#include "tools/assetgen/models/biped_clips.h"

#include "tools/assetgen/models/mathx.h"

namespace assetgen::models {

namespace {

// Sign conventions (all joints start unrotated, see rig.h): a hanging limb swings forward with a
// negative pitch, a knee bends with a positive one, an elbow with a negative one; the spine
// leans forward with a positive pitch; the left side is +x, so spreading an arm is a positive
// roll on the left and a negative one on the right.
struct Poser {
    // References only: a Poser is made inside a pose call and must not outlive it.
    const Biped& b;
    const BipedStyle& s;
    Pose& p;

    static float sideSign(int side) { return side == 0 ? 1.0f : -1.0f; }

    // Callers give positive values for forward, outward and bent on either side, and the signs are
    // settled here. For example arm(1, 0.5, 0.3, 1.2) sets the right upper arm to pitch -0.5 and
    // roll -0.3, and the forearm to pitch -1.2.
    void arm(int side, float fwd, float out, float elbow, float twist = 0.0f) {
        const float k = sideSign(side);
        p.rot[std::size_t(b.upperarm[side])] = {-fwd, k * twist, k * out};
        p.rot[std::size_t(b.lowerarm[side])] = {-elbow, 0.0f, 0.0f};
    }
    void hand(int side, float pitch, float roll = 0.0f) {
        p.rot[std::size_t(b.hand[side])] = {pitch, 0.0f, sideSign(side) * roll};
    }
    // The foot's pitch is used as given, so the sole tilts with the leg unless the caller makes up
    // for it, as levelLeg does.
    void leg(int side, float fwd, float knee, float foot, float out = 0.0f) {
        const float k = sideSign(side);
        p.rot[std::size_t(b.upperleg[side])] = {-fwd, 0.0f, k * out};
        p.rot[std::size_t(b.lowerleg[side])] = {knee, 0.0f, 0.0f};
        p.rot[std::size_t(b.foot[side])] = {foot, 0.0f, 0.0f};
    }
    // Keeps the sole level: the foot undoes the thigh and knee.
    void levelLeg(int side, float fwd, float knee, float extra = 0.0f) { leg(side, fwd, knee, fwd - knee + extra); }
    // The bend is shared between two joints so the back curves instead of folding; the shares add
    // up to the requested angle. The hunch comes on top, so even torso(0) leaves the chest at
    // s.hunch.
    void torso(float pitch, float yaw = 0.0f, float roll = 0.0f) {
        p.rot[std::size_t(b.spine)] = {pitch * 0.4f, yaw * 0.4f, roll * 0.5f};
        p.rot[std::size_t(b.chest)] = {pitch * 0.6f + s.hunch, yaw * 0.6f, roll * 0.5f};
    }
    void hips(float pitch, float yaw = 0.0f, float roll = 0.0f) { p.rot[std::size_t(b.hips)] = {pitch, yaw, roll}; }
    void head(float pitch, float yaw = 0.0f, float roll = 0.0f) {
        p.rot[std::size_t(b.neck)] = {pitch * 0.4f, yaw * 0.4f, roll * 0.4f};
        // Takes back 60 % of the hunch so a stooped figure still looks ahead: a hunch of 0.5
        // pitches the head by -0.3.
        p.rot[std::size_t(b.head)] = {pitch * 0.6f - s.hunch * 0.6f, yaw * 0.6f, roll * 0.6f};
    }
    // The only helper that shifts a joint instead of turning it.
    void root(const glm::vec3& m) { p.move[std::size_t(b.hips)] = m; }

    // Relaxed stance.
    void rest() {
        torso(0.0f);
        head(0.0f);
        for (int side = 0; side < 2; ++side) {
            if (s.armsForward)
                arm(side, 1.1f, 0.05f, 0.25f);
            else
                arm(side, 0.02f, s.armOut, s.elbowRest);
            // The three pitches cancel: -0.03 at the thigh, 0.06 at the knee and -0.03 at the
            // foot.
            levelLeg(side, 0.03f, 0.06f);
            hand(side, s.grip[side]);
        }
        // A negative index means no staff. This has to follow the loop, which has just posed the
        // same arm as a free one.
        if (s.staff >= 0) arm(s.staff, 0.25f, s.armOut * 0.6f, 0.9f), hand(s.staff, s.grip[s.staff]);
    }
};

}  // namespace

ClipDef idleClip(const Biped& b, const BipedStyle& s, const char* name, float duration) {
    return {name, duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                // The phase runs from 0 to 1. Waves below use whole multiples of it plus an
                // offset, so the last pose equals the first and the loop closes. A new wave with a
                // fractional multiple would make it jump.
                const float ph = t / duration;
                const float br = wave(ph);
                q.rest();
                q.torso(0.025f * br, 0.04f * wave(ph + 0.1f));
                q.head(-0.04f * br, 0.12f * wave(ph + 0.25f), 0.03f * wave(ph * 2.0f));
                for (int side = 0; side < 2; ++side) {
                    const float k = side == 0 ? 1.0f : -1.0f;
                    if (s.armsForward) {
                        q.arm(side, 1.1f + 0.06f * br, 0.05f + 0.03f * k * br, 0.25f + 0.1f * br);
                    } else if (s.staff != side) {
                        q.arm(side, 0.02f + 0.04f * wave(ph + 0.3f), s.armOut + 0.03f * br, s.elbowRest + 0.06f * br);
                    }
                    // The knee gets twice the thigh's angle, so the shin slopes back as much as
                    // the thigh slopes forward, and the foot stays roughly under the hip.
                    q.levelLeg(side, 0.05f + 0.025f * br, 0.1f + 0.05f * br);
                }
                if (s.staff >= 0)
                    q.arm(s.staff, 0.25f + 0.03f * br, s.armOut * 0.6f, 0.9f), q.hand(s.staff, s.grip[s.staff]);
                // The hips sink by 0 to 0.012, lowest when br is 1, which is also when the knees
                // are bent most.
                q.root({0.0f, -0.006f - 0.006f * br, 0.0f});
            }};
}

ClipDef walkClip(const Biped& b, const BipedStyle& s, const char* name, float duration) {
    return {
        name, duration, [&b, s, duration](float t, Pose& p) {
            Poser q{b, s, p};
            const float ph = t / duration;
            const float legAmp = 0.42f * s.stride;
            q.rest();
            for (int side = 0; side < 2; ++side) {
                // The right leg runs half a cycle behind the left.
                const float off = side == 0 ? 0.0f : 0.5f;
                const float swing = wave(ph + off);                // + forward
                const float lift = fcos((ph + off) * 2.0f * kPi);  // > 0 while swinging forward
                // Only a leg on its way forward lifts its knee; a planted one keeps 0.12. Squaring
                // makes the bend start and end softly: with a stride of 1, a lift of 0.5 gives
                // 0.275 and a lift of 1 gives 0.74.
                const float knee = 0.12f + 0.62f * s.stride * (lift > 0.0f ? lift : 0.0f) * (lift > 0.0f ? lift : 0.0f);
                // The last argument tips the foot off level, toes up while the leg is in front and
                // down while it is behind.
                q.levelLeg(side, legAmp * swing, knee, -0.25f * swing);
                // The minus sign swings each arm against the leg on its own side.
                const float armSw = -0.35f * s.armSwing * swing;
                // A free arm bends its elbow further only while it is in front: at a swing of -1
                // the elbow gets 0.25 above its rest value, at +1 just 0.1.
                if (s.armsForward)
                    q.arm(side, 1.15f + 0.12f * swing, 0.05f, 0.3f);
                else if (s.staff != side)
                    q.arm(side, armSw, s.armOut, s.elbowRest + 0.1f + 0.15f * (swing > 0 ? 0 : -swing));
            }
            if (s.staff >= 0)
                q.arm(s.staff, 0.3f + 0.1f * wave(ph), s.armOut * 0.6f, 0.9f), q.hand(s.staff, s.grip[s.staff] + 0.05f);
            const float yaw = 0.1f * wave(ph);
            q.hips(0.0f, yaw, 0.04f * wave(ph + 0.25f));
            // The spine turns back by more than the hips turn, so the shoulders end up twisted the
            // other way: 0.1 at the hips and -0.16 above leave -0.06.
            q.torso(0.05f + s.lean * 0.5f, -yaw * 1.6f);
            q.head(-0.03f, -0.03f * wave(ph));
            // Two dips per cycle, one for each step. The bracket runs from 0 down to -2, so the
            // hips only go below their bind height, by up to 0.035 times the bounce. They are
            // lowest at phases 0.25 and 0.75, when the legs are furthest apart and reach down
            // least.
            q.root({0.0f, 0.035f * s.bounce * (fcos(ph * 4.0f * kPi) - 1.0f) * 0.5f, 0.0f});
        }};
}

ClipDef runClip(const Biped& b, const BipedStyle& s, const char* name, float duration) {
    return {name, duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float ph = t / duration;
                q.rest();
                for (int side = 0; side < 2; ++side) {
                    const float off = side == 0 ? 0.0f : 0.5f;
                    const float swing = wave(ph + off);
                    const float lift = fcos((ph + off) * 2.0f * kPi);
                    // Unlike in the walk, the supporting leg also straightens a little: with a
                    // stride of 1 the knee goes from 1.35 at full lift to 0.2 at a lift of -1.
                    const float knee = 0.35f + 1.0f * s.stride * (lift > 0.0f ? lift : 0.15f * lift);
                    // The constant 0.12 moves the whole swing forward, from -0.58 to 0.82 at a
                    // stride of 1.
                    q.levelLeg(side, 0.7f * s.stride * swing + 0.12f, knee, -0.35f * swing);
                    if (s.armsForward)
                        q.arm(side, 1.25f + 0.2f * swing, 0.05f, 0.35f);
                    else if (s.staff != side)
                        q.arm(side, -0.75f * s.armSwing * swing, s.armOut + 0.08f, 1.25f + 0.2f * swing);
                }
                if (s.staff >= 0)
                    q.arm(s.staff, 0.5f + 0.15f * wave(ph), s.armOut * 0.6f, 1.1f),
                        q.hand(s.staff, s.grip[s.staff] + 0.3f);
                const float yaw = 0.16f * wave(ph);
                q.hips(0.0f, yaw, 0.0f);
                q.torso(0.26f + s.lean, -yaw * 1.7f);
                // Lifts the head against the forward lean so the face does not point at the
                // ground.
                q.head(-0.2f - s.lean * 0.6f, 0.0f);
                // With a bounce of 1 the hips travel between 0.01 above and 0.11 below their bind
                // height, twice per cycle.
                q.root({0.0f, 0.06f * s.bounce * fcos(ph * 4.0f * kPi) - 0.05f, 0.0f});
            }};
}

ClipDef jumpIdleClip(const Biped& b, const BipedStyle& s) {
    const float duration = 1.0f;
    return {"Jump_Idle", duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float w = wave(t / duration);
                q.rest();
                q.torso(0.1f + 0.06f * w);
                q.head(-0.12f + 0.05f * w);
                q.arm(0, -0.2f + 0.2f * w, 0.8f + 0.25f * w, 0.5f + 0.15f * w);
                q.arm(1, -0.2f - 0.2f * w, 0.8f - 0.25f * w, 0.5f - 0.15f * w);
                // Replaces one of the two arms set just above, so it must stay after them.
                if (s.staff >= 0) q.arm(s.staff, 0.6f, 0.4f, 1.0f), q.hand(s.staff, 0.3f);
                // Legs pedal in the air.
                q.levelLeg(0, 0.7f + 0.25f * w, 1.1f + 0.2f * w, -0.3f);
                // The wave enters with the opposite sign to the left leg: at w = 1 the left thigh
                // is raised to 0.95 and the right one hangs at 0, while at w = -1 they stand at
                // 0.45 and 0.5.
                q.levelLeg(1, 0.25f - 0.25f * w, 0.6f - 0.2f * w, -0.3f);
                q.root({0.0f, 0.03f * w, 0.0f});
            }};
}

ClipDef sitFloorClip(const Biped& b, const BipedStyle& s) {
    const float duration = 2.0f;
    return {"Sit_Floor_Pose", duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float w = wave(t / duration);
                // Leaves the hips at 0.32 of the thigh's length above the ground. With hips at 1.0
                // and knees at 0.5 the drop is 0.84, so they end at 0.16.
                const float drop = b.spec.hipY - (b.spec.hipY - b.spec.kneeY) * 0.32f;
                q.rest();
                const float look = wave(t / duration + 0.25f);
                q.hips(-0.25f);
                q.torso(0.1f + 0.04f * w, 0.1f * look);
                q.head(0.12f, 0.3f * look);
                // The hips already lean back by 0.25 and carry the legs with them, so that much is
                // taken off to bring the thighs to 1.5, nearly horizontal. Changing the hips'
                // pitch means changing this too.
                q.levelLeg(0, 1.5f - 0.25f, 0.2f + 0.12f * w, -0.4f);
                q.levelLeg(1, 1.5f - 0.25f, 0.45f - 0.12f * w, -0.4f);
                // Arms back for balance, hands near the ground.
                q.arm(0, -0.55f, 0.45f, 0.1f);
                q.arm(1, -0.55f, 0.45f, 0.1f);
                if (s.staff >= 0) q.arm(s.staff, 0.4f, 0.5f, 0.7f), q.hand(s.staff, 0.5f);
                q.root({0.0f, -drop + 0.005f * w, -0.08f});
            }};
}

ClipDef deathClip(const Biped& b, const BipedStyle& s, const char* name, float duration) {
    return {name, duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float u = t / duration;
                // The phases overlap so that the body never stops: the jolt peaks at 0.15 and is
                // gone by 0.45, the fall runs from 0.12 to 0.78, and the head settles from 0.72.
                // At the end fall and settle are 1 and buckle stays at 0.3, so the clip finishes
                // lying down instead of returning to the stance.
                const float hit = ramp(u, 0.0f, 0.15f) * (1.0f - ramp(u, 0.2f, 0.45f));
                const float fall = ramp(u, 0.12f, 0.78f);
                const float buckle = ramp(u, 0.1f, 0.45f) * (1.0f - 0.7f * ramp(u, 0.6f, 0.9f));
                const float settle = ramp(u, 0.72f, 1.0f);
                const float theta = 1.45f * fall;  // backwards, nearly flat
                q.rest();
                q.hips(-theta, 0.0f, 0.08f * settle);
                q.torso(-0.25f * hit - 0.15f * fall, 0.0f, 0.0f);
                q.head(-0.35f * hit + 0.2f * settle, 0.0f, 0.45f * settle);
                q.arm(0, 0.6f * hit + 0.4f * fall, 0.3f + 0.9f * fall, 0.4f + 0.3f * hit);
                q.arm(1, 0.5f * hit + 0.3f * fall, 0.3f + 1.1f * fall, 0.5f);
                // Plain leg() is used because the soles leave the ground as the body tips over.
                q.leg(0, 0.5f * buckle + 0.45f * fall, 1.3f * buckle, -0.3f * fall);
                q.leg(1, 0.2f * buckle + 0.35f * fall, 0.9f * buckle, -0.2f * fall);
                const float hipY = b.spec.hipY;
                const float c = fcos(theta), sn = fsin(theta);
                // The hips follow an arc round the feet instead of turning in mid-air. For a hip
                // height of 1 and the final angle of 1.45 they end about 0.75 lower. The buckling
                // dip fades out with the fall so it cannot push the lying body into the ground.
                const float y = (hipY * c + 0.13f * sn) - hipY - 0.25f * buckle * (1.0f - fall);
                q.root({0.0f, y, -hipY * 0.8f * sn});
            }};
}

ClipDef spellcastClip(const Biped& b, const BipedStyle& s) {
    const float duration = 1.25f;
    return {"Spellcast_Shoot", duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float u = t / duration;
                const float wind = ramp(u, 0.0f, 0.42f) * (1.0f - ramp(u, 0.46f, 0.58f));
                // The thrust begins at 0.46, just as the wind-up starts to fade, so the arms pass
                // from one to the other without going through rest. It is gone at 1, when the clip
                // ends.
                const float thrust = ramp(u, 0.46f, 0.6f) * (1.0f - ramp(u, 0.78f, 1.0f));
                q.rest();
                q.torso(-0.25f * wind + 0.3f * thrust, 0.25f * wind - 0.1f * thrust);
                q.head(0.1f * wind - 0.15f * thrust);
                // Both hands gather up and back, then push forward.
                q.arm(0, 2.3f * wind + 1.45f * thrust, 0.3f * wind + 0.1f, 1.2f * wind + 0.15f * thrust + 0.1f);
                q.arm(1, 2.5f * wind + 1.5f * thrust, 0.25f * wind + 0.1f, 1.1f * wind + 0.1f * thrust + 0.1f);
                q.hand(0, -0.5f * thrust);
                q.hand(1, -0.5f * thrust);
                q.levelLeg(0, 0.25f * thrust + 0.05f, 0.2f + 0.25f * thrust);
                q.levelLeg(1, -0.2f * thrust + 0.03f, 0.15f);
                q.root({0.0f, -0.04f * thrust, 0.04f * thrust});
            }};
}

ClipDef attackClip(const Biped& b, const BipedStyle& s, AttackKind kind, const char* name, float duration) {
    return {name, duration, [&b, s, kind, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float u = t / duration;
                q.rest();
                // Each case changes only some joints; the others keep the resting pose set above,
                // as the legs do for the crossbow. Side 1 carries the main motion, apart from the
                // alternating claws.
                switch (kind) {
                    case AttackKind::Slash: {
                        // Sword up and back over the right shoulder, then a diagonal cut.
                        const float up = ramp(u, 0.0f, 0.3f) * (1.0f - ramp(u, 0.32f, 0.5f));
                        const float cut = ramp(u, 0.32f, 0.5f) * (1.0f - ramp(u, 0.7f, 1.0f));
                        q.torso(-0.1f * up + 0.25f * cut, -0.5f * up + 0.55f * cut);
                        // At 0.3 the shoulder is at 2.4 and the elbow at 1.4; by 0.5 the cut has
                        // taken over and they are at 0.9 and 0.4. The torso's yaw goes from -0.5
                        // to 0.55 in the same time and adds to the sweep.
                        q.arm(1, 2.4f * up + 0.9f * cut, 0.35f * up - 0.25f * cut, 1.2f * up + 0.2f * cut + 0.2f);
                        q.hand(1, 0.3f * up - 0.4f * cut);
                        q.arm(0, 0.6f * up + 0.8f * cut + 0.2f, 0.25f, 1.2f);
                        q.levelLeg(0, 0.3f * cut, 0.25f);
                        q.levelLeg(1, -0.15f * cut, 0.15f);
                        break;
                    }
                    case AttackKind::Crossbow: {
                        // Raise to the shoulder, loose (recoil), lower.
                        const float aim = ramp(u, 0.0f, 0.25f) * (1.0f - ramp(u, 0.65f, 1.0f));
                        // The recoil lies inside the time when aim is full, 0.25 to 0.65, so it
                        // adds to a steady pose. It rises in 0.06 of the clip and takes four times
                        // as long to fade.
                        const float kick = ramp(u, 0.3f, 0.36f) * (1.0f - ramp(u, 0.36f, 0.6f));
                        q.torso(-0.15f * kick, 0.15f * aim);
                        q.head(0.1f * aim);
                        q.arm(1, 1.45f * aim + 0.25f * kick, 0.1f, 0.25f * aim);
                        // The wrist undoes most of the arm's raise: at full aim the pitches are
                        // -1.45, -0.25 and 1.35, which leaves -0.35.
                        q.hand(1, 1.35f * aim - 0.2f * kick);
                        q.arm(0, 1.3f * aim, -0.35f * aim + 0.1f, 0.9f * aim + 0.2f);
                        break;
                    }
                    case AttackKind::Cast: {
                        // Staff forward and up, free hand thrust out.
                        const float lift = ramp(u, 0.0f, 0.3f) * (1.0f - ramp(u, 0.7f, 1.0f));
                        const float push = ramp(u, 0.25f, 0.4f) * (1.0f - ramp(u, 0.6f, 1.0f));
                        q.torso(0.15f * push - 0.1f * lift, 0.2f * lift);
                        q.head(-0.1f * lift);
                        // At a lift of 0 the forward and elbow angles match the resting staff
                        // pose, 0.25 and 0.9, so a staff in the right hand does not jump as the
                        // clip starts.
                        q.arm(1, 0.25f + 1.6f * lift, 0.15f, 0.9f - 0.5f * lift);
                        q.hand(1, s.grip[1] + 1.25f * lift);
                        q.arm(0, 0.2f + 1.4f * push + 0.2f * lift, 0.2f, 0.3f);
                        q.hand(0, -0.9f * push);
                        q.levelLeg(0, 0.25f * push, 0.2f);
                        break;
                    }
                    case AttackKind::Chop: {
                        // Two-handed overhead chop.
                        const float up = ramp(u, 0.0f, 0.35f) * (1.0f - ramp(u, 0.38f, 0.52f));
                        const float hit = ramp(u, 0.38f, 0.52f) * (1.0f - ramp(u, 0.72f, 1.0f));
                        q.torso(-0.3f * up + 0.45f * hit, -0.2f * up);
                        q.head(0.15f * hit);
                        q.arm(1, 2.8f * up + 0.9f * hit, 0.15f, 0.9f * up + 0.2f);
                        // Not a mirror of the right arm: it has no outward spread and a fixed
                        // twist of -0.3, the one place where a twist is passed.
                        q.arm(0, 2.6f * up + 0.9f * hit, 0.0f, 1.0f * up + 0.5f, -0.3f);
                        q.hand(1, -0.3f * up + 0.3f * hit);
                        q.levelLeg(0, 0.35f * hit, 0.35f * hit + 0.1f);
                        q.levelLeg(1, -0.2f * hit, 0.2f);
                        q.root({0.0f, -0.05f * hit, 0.05f * hit});
                        break;
                    }
                    case AttackKind::Claw: {
                        // Alternating swipes.
                        const float a = ramp(u, 0.0f, 0.25f) * (1.0f - ramp(u, 0.25f, 0.5f));
                        // The left swipe starts at 0.35, before the right one has ended at 0.5, so
                        // the torso swings straight across. At the right swipe's peak that arm is
                        // 2.0 forward, with the elbow opened to 0.2.
                        const float c = ramp(u, 0.35f, 0.6f) * (1.0f - ramp(u, 0.6f, 0.95f));
                        q.torso(0.25f * (a + c), 0.4f * a - 0.4f * c);
                        q.arm(1, 1.6f * a + 0.4f, 0.3f - 0.4f * a, 0.6f - 0.4f * a);
                        q.arm(0, 1.6f * c + 0.4f, 0.3f - 0.4f * c, 0.6f - 0.4f * c);
                        break;
                    }
                    case AttackKind::Stab: {
                        const float draw = ramp(u, 0.0f, 0.3f) * (1.0f - ramp(u, 0.32f, 0.42f));
                        const float jab = ramp(u, 0.32f, 0.45f) * (1.0f - ramp(u, 0.65f, 1.0f));
                        q.torso(0.3f * jab, -0.35f * draw + 0.3f * jab);
                        // The elbow does most of the work: drawn back it is bent by 1.6, and at
                        // full jab it is nearly straight at 0.1 while the shoulder goes from -0.5
                        // to 1.5.
                        q.arm(1, -0.5f * draw + 1.5f * jab, 0.2f, 1.6f * draw + 0.1f * jab);
                        q.arm(0, 0.8f * draw + 0.4f, 0.2f, 1.0f);
                        q.levelLeg(0, 0.4f * jab, 0.3f);
                        q.levelLeg(1, -0.15f * jab, 0.2f);
                        break;
                    }
                }
            }};
}

ClipDef throwClip(const Biped& b, const BipedStyle& s) {
    const float duration = 1.0f;
    return {"Throw", duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float u = t / duration;
                const float back = ramp(u, 0.0f, 0.35f) * (1.0f - ramp(u, 0.38f, 0.5f));
                const float rel = ramp(u, 0.38f, 0.52f) * (1.0f - ramp(u, 0.7f, 1.0f));
                q.rest();
                q.torso(-0.1f * back + 0.3f * rel, -0.6f * back + 0.5f * rel);
                // Turns the head against the torso to keep the gaze forward: wound up, -0.6 and
                // 0.4 leave -0.2; on release, 0.5 and -0.3 leave 0.2.
                q.head(0.0f, 0.4f * back - 0.3f * rel);
                // The arm stays raised through the release, from 1.6 to 1.2, while the elbow snaps
                // open from 1.8 to 0.2.
                q.arm(1, 1.6f * back + 1.2f * rel, 0.9f * back + 0.1f, 1.6f * back + 0.2f);
                q.hand(1, 0.4f * back - 0.3f * rel);
                q.arm(0, 1.0f * back + 0.2f, 0.3f, 0.8f);
                q.levelLeg(0, 0.3f * back + 0.3f * rel, 0.2f);
                q.levelLeg(1, -0.2f * back - 0.1f * rel, 0.15f + 0.2f * rel);
            }};
}

ClipDef waveClip(const Biped& b, const BipedStyle& s) {
    const float duration = 2.0f;
    return {"Wave", duration, [&b, s, duration](float t, Pose& p) {
                Poser q{b, s, p};
                const float u = t / duration;
                const float up = ramp(u, 0.0f, 0.18f) * (1.0f - ramp(u, 0.82f, 1.0f));
                // Six swings over the clip, or three per second. The ramps let them show only
                // between 0.12 and 0.84, about four swings, so the hand does not wag while the arm
                // hangs down.
                const float wag = fsin(u * 6.0f * 2.0f * kPi) * ramp(u, 0.12f, 0.22f) * (1.0f - ramp(u, 0.72f, 0.84f));
                q.rest();
                q.torso(-0.04f * up, 0.1f * up, -0.06f * up);
                q.head(-0.08f * up, 0.0f, 0.1f * up);
                // Spread and elbow are built on the style's own rest values, so a free hanging arm
                // leaves from and returns to them smoothly.
                q.arm(1, 0.35f * up, s.armOut + 2.3f * up + 0.1f * wag, s.elbowRest + 0.5f * up + 0.45f * wag);
                q.hand(1, -0.3f * up, 0.0f);
            }};
}

}  // namespace assetgen::models
