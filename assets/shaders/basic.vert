// Plain meshes (position and normal): props made of shapes, beams, ground discs and decals, and
// the ground itself. With ISLAND_CUT the same stage feeds the floating island's ground; the cut
// happens in basic.frag.
//
// Every vertex stage that feeds basic.frag writes the same set of outputs (the block below), so
// that one fragment stage links with all of them.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;

uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec3 uColor;
uniform float uEmissive;
uniform float uFlash;

// Ground conforming: above 0 the vertex is laid on the terrain (its own height becomes an offset
// above the ground) and lifted by this much, so discs and decals follow the hills.
uniform float uConform;
uniform sampler2D uHeightMap;  // heights of the view's terrain patch, one texel per grid point
uniform vec3 uHeightInfo;      // patch origin x, origin z, grid spacing

out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vLocalPos;
out vec2 vUV;
out vec3 vColor;
out float vEmissive;
out float vFlash;
out float vGlow;
out float vHue;
out float vBurn;
out vec2 vFoliage;
out float vHeadCut;

// Bilinear height between the four grid points around xz (the texture itself is nearest-filtered);
// outside the patch the border heights hold.
float groundHeight(vec2 xz) {
    ivec2 size = max(textureSize(uHeightMap, 0), ivec2(1));
    vec2 g = clamp((xz - uHeightInfo.xy) / max(uHeightInfo.z, 1e-4), vec2(0.0), vec2(size - 1));
    ivec2 i0 = ivec2(floor(g));
    ivec2 i1 = min(i0 + 1, size - 1);
    vec2 f = g - vec2(i0);
    float h00 = texelFetch(uHeightMap, i0, 0).r;
    float h10 = texelFetch(uHeightMap, ivec2(i1.x, i0.y), 0).r;
    float h01 = texelFetch(uHeightMap, ivec2(i0.x, i1.y), 0).r;
    float h11 = texelFetch(uHeightMap, i1, 0).r;
    return mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
}

// Normal matrix of a rotation-and-scale matrix: each column divided by its squared length.
mat3 normalMatrix(mat4 m) {
    vec3 c0 = m[0].xyz, c1 = m[1].xyz, c2 = m[2].xyz;
    return mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12), c2 / max(dot(c2, c2), 1e-12));
}

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    if (uConform > 0.0) world.y += groundHeight(world.xz) + uConform;

    vWorldPos = world.xyz;
    vNormal = normalMatrix(uModel) * aNormal;
    vLocalPos = aPosition;
    vUV = vec2(0.0);
    vColor = uColor;
    vEmissive = uEmissive;
    vFlash = uFlash;
    vGlow = 0.0;
    vHue = 0.0;
    vBurn = 0.0;
    vFoliage = vec2(0.0);
    vHeadCut = 0.0;
    gl_Position = uViewProj * world;
}
