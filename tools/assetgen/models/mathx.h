#pragma once
// Small maths for the model generators. Sine and cosine are our own (argument reduction and a
// Taylor series in double precision) so that the generated files do not depend on the C
// library's trigonometry: the same build makes the same bytes on every machine.
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace assetgen::models {

constexpr float kPi = 3.14159265358979323846f;

inline double sinReduced(double x) {  // |x| <= pi/2
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int k = 1; k <= 9; ++k) {
        term = -term * x2 / double((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

inline double dsin(double x) {
    const double twoPi = 6.283185307179586476925;
    const double pi = 3.141592653589793238463;
    x -= twoPi * std::floor(x / twoPi + 0.5);  // now in [-pi, pi]
    if (x > pi * 0.5) x = pi - x;
    if (x < -pi * 0.5) x = -pi - x;
    return sinReduced(x);
}

inline double dcos(double x) { return dsin(x + 1.570796326794896619231); }

inline float fsin(float x) { return float(dsin(double(x))); }
inline float fcos(float x) { return float(dcos(double(x))); }
inline float deg(float d) { return d * (kPi / 180.0f); }

// Rotation of `angle` radians about a unit axis.
inline glm::quat axisAngle(const glm::vec3& axis, float angle) {
    const float s = fsin(angle * 0.5f);
    return glm::quat(fcos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s);
}

// Euler angles (radians) about x (pitch), y (yaw) and z (roll): pitch applied first, then yaw,
// then roll, all about the parent's axes.
inline glm::quat euler(const glm::vec3& e) {
    return axisAngle({0, 0, 1}, e.z) * axisAngle({0, 1, 0}, e.y) * axisAngle({1, 0, 0}, e.x);
}

inline glm::mat4 translate(const glm::vec3& t) {
    glm::mat4 m(1.0f);
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

inline glm::mat4 scale(const glm::vec3& s) {
    glm::mat4 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
    return m;
}

inline glm::mat4 rotation(const glm::quat& q) { return glm::mat4_cast(q); }
inline glm::mat4 rotX(float a) { return rotation(axisAngle({1, 0, 0}, a)); }
inline glm::mat4 rotY(float a) { return rotation(axisAngle({0, 1, 0}, a)); }
inline glm::mat4 rotZ(float a) { return rotation(axisAngle({0, 0, 1}, a)); }

// translate(p) × rotation(euler e) × scale(s): the usual way to place a unit shape.
inline glm::mat4 place(const glm::vec3& p, const glm::vec3& s, const glm::vec3& e = glm::vec3(0.0f)) {
    return translate(p) * rotation(euler(e)) * scale(s);
}

// Smooth 0 → 1 step and periodic helpers for the pose functions.
inline float smooth01(float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}
inline float ramp(float t, float a, float b) { return smooth01((t - a) / (b - a)); }
inline float wave(float phase) { return fsin(phase * 2.0f * kPi); }  // one period per unit

}  // namespace assetgen::models
