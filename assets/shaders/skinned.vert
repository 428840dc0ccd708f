// Skinned models posed on the CPU: heroes, their look parts, the dogs, props, ragdolls, town
// figures. Each vertex blends up to four matrices of the bone palette by its weights (unskinned
// models carry one bone with weight 1). With LOOK_CUT the stage also measures how much of the
// vertex belongs to the head bone, so that basic.frag can remove the model's own head when a
// replacement head is worn.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aJoints;   // bone indices stored as floats
layout(location = 4) in vec4 aWeights;
layout(location = 5) in float aGlow;    // 1 on glowing materials

uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uBones[48];
uniform vec3 uColor;
uniform float uEmissive;
uniform float uFlash;
uniform float uHue;  // hue turn of the albedo in radians (ragdolls keep their enemy's)

#ifdef LOOK_CUT
uniform float uHeadBone;  // bone index of the head as a float, -1 = none
#endif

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

int boneIndex(float j) { return clamp(int(j + 0.5), 0, 47); }

mat3 normalMatrix(mat4 m) {
    vec3 c0 = m[0].xyz, c1 = m[1].xyz, c2 = m[2].xyz;
    return mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12), c2 / max(dot(c2, c2), 1e-12));
}

void main() {
    float total = dot(aWeights, vec4(1.0));
    mat4 skin = aWeights.x * uBones[boneIndex(aJoints.x)] + aWeights.y * uBones[boneIndex(aJoints.y)] +
                aWeights.z * uBones[boneIndex(aJoints.z)] + aWeights.w * uBones[boneIndex(aJoints.w)];
    // Weights that do not add up to one are normalised; a vertex without weights stays unposed.
    skin = total > 1e-4 ? skin * (1.0 / total) : mat4(1.0);

    mat4 model = uModel * skin;
    vec4 world = model * vec4(aPosition, 1.0);

    vWorldPos = world.xyz;
    vNormal = normalMatrix(model) * aNormal;
    vLocalPos = aPosition;  // look parts are authored in the head frame: the hair clip reads it
    vUV = aUV;
    vColor = uColor;
    vEmissive = uEmissive;
    vFlash = uFlash;
    vGlow = aGlow;
    vHue = uHue;
    vBurn = 0.0;
    vFoliage = vec2(0.0);

    float head = 0.0;
#ifdef LOOK_CUT
    if (uHeadBone >= 0.0) {
        int hb = int(uHeadBone + 0.5);
        vec4 isHead = vec4(equal(ivec4(aJoints + 0.5), ivec4(hb)));
        head = total > 1e-4 ? dot(aWeights, isHead) / total : 0.0;
    }
#endif
    vHeadCut = head;
    gl_Position = uViewProj * world;
}
