// A twisting funnel. The mesh is a unit cylinder of rings: position (cos a, height 0..1, sin a)
// with the ring angle a itself carried in the normal's y. Copy record:
//   6: base x, ground height - 0.1, z; funnel radius
//   7: funnel height; layer value (spin and streak speed); heading; layer number
//   8: lean x, lean z; 0; rise (0 while it rises out of the ground, 1 fully up)
//   9: unused (not read)
//   10: colour rgb, alpha
// The funnel widens upwards, its centre line wanders and leans, and every layer spins at its
// own rate.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 6) in vec4 aBase;
layout(location = 7) in vec4 aShape;
layout(location = 8) in vec4 aLean;
layout(location = 10) in vec4 aColor;

uniform mat4 uViewProj;
uniform float uTime;

out vec3 vWorldPos;
out vec3 vNormal;
out float vHeight;
out float vAngle;
out float vLayer;
out vec4 vColor;

void main() {
    float b = aPosition.y;
    float a = aNormal.y;
    float radius = aBase.w;
    float speed = aShape.y;
    float phase = uTime * 1.3 + aShape.w * 1.7;
    float rise = clamp(aLean.w, 0.0, 1.0);
    float grow = 0.4 * (1.0 - rise) + rise;

    float profile = (0.95 * pow(b, 1.3) + 0.14) * radius * (1.0 + 0.1 * sin(11.0 * b - 4.0 * phase)) * grow;
    vec2 wander = b * 0.22 * radius * vec2(sin(3.2 * b + 1.7 * phase), cos(2.6 * b + 1.3 * phase));
    vec2 centre = aBase.xz + wander + b * b * aLean.xy;
    float spin = a + aShape.z + uTime * (2.0 + 1.5 * speed) + b * 2.5;
    vec2 dir = vec2(cos(spin), sin(spin));
    vec2 ring = centre + dir * profile;
    vec3 world = vec3(ring.x, aBase.y + b * aShape.x * (0.3 + 0.7 * rise), ring.y);

    vWorldPos = world;
    vNormal = vec3(dir.x, 0.0, dir.y);
    vHeight = b;
    vAngle = a;
    vLayer = speed;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
