// Enemy crowds and corpses, one draw per model: every copy names a row of the baked animation
// texture and the bones come from that row, three texels per bone (texel 3b + k holds row k of
// bone b's matrix; the fourth row is 0 0 0 1).
//
// The 64-byte copy record (locations 6 to 9):
//   6: position x, y, z; yaw
//   7: scale; animation texture row; burning glow; 0
//   8: tint r, g, b; hit flash
//   9: width factor; height factor; hue turn (radians); 0
// The width and height factors stretch the body about its feet; the head keeps its shape and
// rides on the stretched neck (it is moved about its pivot, not scaled). A worn part
// (uRigidBone >= 0) is placed in the head's bind space by uPieceFit and carried rigidly by that
// bone.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in float aGlow;
layout(location = 6) in vec4 aPlacement;
layout(location = 7) in vec4 aFrame;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aShape;

uniform mat4 uViewProj;
uniform sampler2D uAnimTex;  // RGBA32F, boneCount * 3 texels wide, one row per baked frame
uniform float uHeadBone;     // head bone index as a float, -1 = none
uniform vec3 uHeadPivot;     // bind-pose position of the head bone
uniform float uRigidBone;    // bone carrying a worn part, -1 = ordinary skinning
uniform mat4 uPieceFit;      // places a worn part's unit frame on the head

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

int gBoneCount;
int gRow;

mat4 bakedBone(int b) {
    int x = clamp(b, 0, gBoneCount - 1) * 3;
    vec4 r0 = texelFetch(uAnimTex, ivec2(x, gRow), 0);
    vec4 r1 = texelFetch(uAnimTex, ivec2(x + 1, gRow), 0);
    vec4 r2 = texelFetch(uAnimTex, ivec2(x + 2, gRow), 0);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}

int boneIndex(float j) { return int(j + 0.5); }

mat3 normalMatrix(mat4 m) {
    vec3 c0 = m[0].xyz, c1 = m[1].xyz, c2 = m[2].xyz;
    return mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12), c2 / max(dot(c2, c2), 1e-12));
}

void main() {
    ivec2 size = textureSize(uAnimTex, 0);
    gBoneCount = max(size.x / 3, 1);
    gRow = clamp(int(aFrame.y + 0.5), 0, max(size.y - 1, 0));

    mat4 skin;
    float head = 0.0;
    if (uRigidBone >= 0.0) {
        skin = bakedBone(boneIndex(uRigidBone)) * uPieceFit;
        head = 1.0;
    } else {
        float total = dot(aWeights, vec4(1.0));
        skin = aWeights.x * bakedBone(boneIndex(aJoints.x)) + aWeights.y * bakedBone(boneIndex(aJoints.y)) +
               aWeights.z * bakedBone(boneIndex(aJoints.z)) + aWeights.w * bakedBone(boneIndex(aJoints.w));
        skin = total > 1e-4 ? skin * (1.0 / total) : mat4(1.0);
        if (uHeadBone >= 0.0 && total > 1e-4) {
            vec4 isHead = vec4(equal(ivec4(aJoints + 0.5), ivec4(int(uHeadBone + 0.5))));
            head = dot(aWeights, isHead) / total;
        }
    }
    vec3 posed = (skin * vec4(aPosition, 1.0)).xyz;
    vec3 normal = normalMatrix(skin) * aNormal;

    // Proportions: a factor of 0 or less means "unchanged".
    vec3 stretch = vec3(aShape.x > 0.0 ? aShape.x : 1.0, aShape.y > 0.0 ? aShape.y : 1.0, aShape.x > 0.0 ? aShape.x : 1.0);
    vec3 body = posed * stretch;
    vec3 bodyNormal = normal / stretch;
    if (uHeadBone >= 0.0 && head > 0.0) {
        vec3 pivot = (bakedBone(boneIndex(uHeadBone)) * vec4(uHeadPivot, 1.0)).xyz;
        vec3 carried = pivot * stretch + (posed - pivot);
        body = mix(body, carried, head);
        bodyNormal = mix(bodyNormal, normal, head);
    }

    float c = cos(aPlacement.w), s = sin(aPlacement.w);
    mat3 turn = mat3(c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c);  // yaw about +Y, +Z faces (sin, cos)
    vec3 world = aPlacement.xyz + turn * (body * aFrame.x);

    vWorldPos = world;
    vNormal = turn * bodyNormal;
    vLocalPos = aPosition;
    vUV = aUV;
    vColor = aTint.rgb;
    vEmissive = 0.0;
    vFlash = aTint.a;
    vGlow = aGlow;
    vHue = aShape.z;
    vBurn = aFrame.z;
    vFoliage = vec2(0.0);
    vHeadCut = 0.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
