// The one fragment stage of every lit world program (basic, skinned, instanced, instanced model,
// skinned instanced; LOOK_CUT and ISLAND_CUT variants). The look: a night-time dark fantasy
// scene, stylised rather than physical -- half-wrapped sun light in soft bands, a hemisphere
// ambient, a coloured rim, the warm lantern that follows the hero, self-lit glowing parts that
// feed the bloom, and layered fog (distance fog round the hero, a low ground fog, the arena's
// edge mist and the sea of clouds under floating land).
//
// Modes switched by uniforms, in the order they are tested:
//   uHole        discard inside an x/z box (the near terrain patch cut out of the far ground)
//   ISLAND_CUT   ground surfaces end below uIslandCut; the coast ring is shaded as rock
//   LOOK_CUT     uLookCut 1 hides the model's own head gear, 2 its whole head (vertices of the
//                head bone), 3 cuts a hair part above uHairClip (head-frame height)
//   uShadow      flat ground discs: blob shadows (colour 0) and glowing decals, uRing > 0
//                keeps only a rim
//   uSolid       the see-through silhouette: flat colour, rim-lit, alpha uAlpha
//   uGround      terrain: four tiled ground textures weighted by the ground mask
//
// The alpha written is the pixel's glow share (0 for plain lit surfaces), which the bloom's
// bright pass reads; ground decals blend by their alpha and add it (their glow) to the target's,
// and see-through draws keep the target's alpha through their blend function.
//
// Recolour masks (uLookMask, nearest-filtered, laid out like the model's colour atlas):
// red = 32 x channel number (1..6; 0 = never recoloured), green above 0.5 = the model's own head
// gear, dropped under uLookCut 1. A marked texel holds its channel's reference colour; it takes
// the chosen colour at the texel's brightness relative to that reference.
// The dog has no mask: its colour atlas has DOG_ATLAS_CELLS x DOG_ATLAS_CELLS cells and the cell
// column is the zone (DOG_ZONE_FUR .. DOG_ZONE_EYES; later columns are kept); the column's first
// cell holds the zone's own colour, and the other cells keep their brightness relative to it.
// The DOG_* numbers are put in front of this text by the program loader, from the one table the
// asset tool paints the dogs with (engine/gfx/dog_zones.h).
// The pet switches take precedence: with any uPet* switch on, the mask is not read.

in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vLocalPos;
in vec2 vUV;
in vec3 vColor;
in float vEmissive;
in float vFlash;
in float vGlow;
in float vHue;
in float vBurn;
in vec2 vFoliage;
in float vHeadCut;

out vec4 fragColor;

// Light.
uniform vec3 uCameraPos;
uniform vec3 uLightDir;  // direction the sunlight travels
uniform vec3 uLightColor;
uniform vec3 uAmbientTop;
uniform vec3 uAmbientBottom;
uniform vec3 uRimColor;
uniform vec3 uWarmColor;  // firelight: burning enemies, lava
uniform vec3 uGlowColor;  // glowing material parts (eyes) unless uGlowTexture
uniform vec3 uLanternColor;
uniform float uLanternRadius;

// Fog.
uniform vec3 uFogColor;
uniform vec3 uFogCenter;  // the hero the view follows (y unused)
uniform float uFogStart;
uniform float uFogDensity;
uniform float uFogClear;  // share of the fog's density lifted (longer view distances, crowds)
uniform float uFogFar;    // everything is fog by here (camera distance)
uniform vec3 uGroundFogColor;
uniform float uGroundFog;
uniform float uGroundFogTop;  // ground fog thickness above the terrain
uniform vec3 uMistColor;
uniform float uCloudDepth;    // 1 over floating land: what sinks below it dissolves in mist
uniform float uArenaRadius;   // beyond it the world fades into the edge mist
uniform vec4 uCurseZone;      // x, z, radius, strength
uniform float uTime;

// Ground.
uniform sampler2D uHeightMap;  // the view's patch: r height, g 1 where there is ground (low fog)
uniform vec3 uHeightInfo;
uniform sampler2D uFogHeightMap;  // the whole world's coarse ground: r height, g 1 where there is ground
uniform vec3 uFogHeightInfo;      // origin x, origin z, spacing (0: none)
uniform float uGround;
uniform sampler2D uGroundMap;  // r grass, g path, b dirt, a moss
uniform vec3 uGroundInfo;      // mask origin x, origin z, 1 / covered size
uniform sampler2D uTexGrass;
uniform sampler2D uTexDirt;
uniform sampler2D uTexPath;
uniform sampler2D uTexMoss;
uniform float uLava;
uniform vec4 uHole;  // min x, min z, max x, max z; empty when max <= min

// Surface.
uniform sampler2D uAlbedo;
uniform float uUseTexture;
uniform float uGlowTexture;  // glowing parts show their own texture colour
uniform float uAlpha;
uniform float uShadow;
uniform float uRing;
uniform float uSolid;

// Recolouring.
uniform float uRecolor;
uniform sampler2D uLookMask;
uniform float uLookOn[7];  // index 1..6
uniform vec3 uLookColor[7];
uniform vec3 uLookRef[7];
uniform vec4 uPetFur;  // rgb, switch
uniform vec4 uPetScarf;
uniform vec4 uPetLeather;
uniform vec4 uPetMetal;
uniform vec4 uPetEyes;

#ifdef LOOK_CUT
uniform float uLookCut;
uniform float uHairClip;
#endif

#ifdef ISLAND_CUT
uniform float uIslandCut;  // surfaces below this height are not drawn
uniform float uMainRadius;
uniform int uIsleCutCount;
uniform vec4 uIsleCut[8];  // x, z, radius, height
uniform float uForceGrass;
#endif

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), u.x), mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), u.x), u.y);
}

// The low fog's depth at a point `above` the ground below it: in the layer up to top. A point well
// below the ground (an isle's cliff and underside beneath its land) lies in no fog: it fades out
// from 0.8 m to 2 m down.
float fogLayerAt(float above, float top) {
    return (1.0 - smoothstep(0.0, top, above)) * smoothstep(-2.0, -0.8, above);
}

// The low fog's depth at p, 0 to 1, over a grid of ground texels (r height, g 1 where there is
// ground) laid from info.xy, info.z apart: bilinear over the ground texels alone, so a coast keeps
// its land's own height rather than the drop beyond it, and thinning out over the void (past a
// floating coast, under a tree crown over the sea of clouds) and outside the grid.
float fogLayerOver(sampler2D map, vec3 info, vec3 p, float top) {
    ivec2 size = textureSize(map, 0);
    if (info.z <= 0.0 || size.x < 2 || size.y < 2) return 0.0;
    vec2 g = (p.xz - info.xy) / info.z;
    if (g.x < 0.0 || g.y < 0.0 || g.x > float(size.x - 1) || g.y > float(size.y - 1)) return 0.0;
    ivec2 i0 = min(ivec2(floor(g)), size - 2);
    vec2 f = g - vec2(i0);
    vec2 t00 = texelFetch(map, i0, 0).rg;
    vec2 t10 = texelFetch(map, i0 + ivec2(1, 0), 0).rg;
    vec2 t01 = texelFetch(map, i0 + ivec2(0, 1), 0).rg;
    vec2 t11 = texelFetch(map, i0 + ivec2(1, 1), 0).rg;
    vec4 w = vec4((1.0 - f.x) * (1.0 - f.y), f.x * (1.0 - f.y), (1.0 - f.x) * f.y, f.x * f.y) *
             vec4(t00.y, t10.y, t01.y, t11.y);
    float ground = w.x + w.y + w.z + w.w;
    if (ground < 1e-3) return 0.0;
    float above = p.y - dot(w, vec4(t00.x, t10.x, t01.x, t11.x)) / ground;
    return ground * fogLayerAt(above, top);
}

// How deep p lies in the low fog, 0 (above it) to 1 (in it). Inside the view's terrain patch the
// patch's fine grid decides; past its edge the patch knows nothing (a clamped lookup would
// repeat the border's heights over whatever lies beyond), so the whole world's coarse grid takes
// over, blended over the patch's outer 6 m.
float groundFogLayer(vec3 p, float top) {
    ivec2 size = max(textureSize(uHeightMap, 0), ivec2(1));
    vec2 g = (p.xz - uHeightInfo.xy) / max(uHeightInfo.z, 1e-4);
    vec2 margin = min(g, vec2(size - 1) - g) * uHeightInfo.z;
    float inPatch = clamp(min(margin.x, margin.y) / 6.0, 0.0, 1.0);
    float near = inPatch > 0.0 ? fogLayerOver(uHeightMap, uHeightInfo, p, top) : 0.0;
    float far = inPatch < 1.0 ? fogLayerOver(uFogHeightMap, uFogHeightInfo, p, top) : 0.0;
    return mix(far, near, inPatch);
}

// Turns a colour about the grey axis (Rodrigues' rotation).
vec3 hueTurn(vec3 c, float a) {
    const vec3 k = vec3(0.57735027);
    float ca = cos(a);
    return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);
}

vec3 lookRecolour(vec3 t) {
    int channel = int(floor(texture(uLookMask, vUV).r * (255.0 / 32.0) + 0.5));
    if (channel < 1 || channel > 6 || uLookOn[channel] < 0.5) return t;
    vec3 ref = uLookRef[channel];
    // Marked texels hold the reference; the nearness only guards filtered cell borders.
    float near = 1.0 - smoothstep(0.35, 0.7, distance(t, ref));
    vec3 target = clamp(uLookColor[channel] * (luma(t) / max(luma(ref), 0.03)), 0.0, 1.0);
    return mix(t, target, near);
}

vec3 petRecolour(vec3 t) {
    const float cells = float(DOG_ATLAS_CELLS);
    int zone = int(floor(clamp(vUV.x, 0.0, 0.999) * cells));
    vec4 pick;
    if (zone == DOG_ZONE_FUR) pick = uPetFur;
    else if (zone == DOG_ZONE_SCARF) pick = uPetScarf;
    else if (zone == DOG_ZONE_LEATHER) pick = uPetLeather;
    else if (zone == DOG_ZONE_METAL) pick = uPetMetal;
    else if (zone == DOG_ZONE_EYES) pick = uPetEyes;
    else return t;
    if (pick.w < 0.5) return t;
    vec3 own = uUseTexture > 0.5 ? texture(uAlbedo, vec2((float(zone) + 0.5) / cells, 0.5 / cells)).rgb : t;
    return clamp(pick.rgb * (luma(t) / max(luma(own), 0.03)), 0.0, 1.0);
}

vec3 groundAlbedo(vec3 p, vec3 n) {
    vec2 xz = p.xz;
    vec4 w = texture(uGroundMap, (xz - uGroundInfo.xy) * uGroundInfo.z);
    float rock = smoothstep(0.3, 0.65, 1.0 - clamp(n.y, 0.0, 1.0));
#ifdef ISLAND_CUT
    if (uForceGrass > 0.5) w = vec4(1.0, 0.0, 0.0, 0.0);
    // The outer ring of each island turns to rock where it meets its cliff.
    float inland = uMainRadius * 0.93 - length(xz);
    for (int i = 0; i < 8; ++i) {
        if (i >= uIsleCutCount) break;
        inland = max(inland, uIsleCut[i].z * 0.92 - length(xz - uIsleCut[i].xy));
    }
    if (uIslandCut > -1e8) rock = max(rock, 0.6 * (1.0 - smoothstep(-2.0, 4.0, inland)));
#endif
    w.rga *= 1.0 - rock;
    w.b += max(1.0 - (w.r + w.g + w.b + w.a), 0.0);
    w /= max(dot(w, vec4(1.0)), 1e-3);

    vec3 grass = texture(uTexGrass, xz * 0.31).rgb;
    vec3 path = texture(uTexPath, xz * 0.26).rgb;
    vec3 dirt = texture(uTexDirt, xz * 0.22).rgb;
    vec3 moss = texture(uTexMoss, xz * 0.19).rgb;
    vec3 c = grass * w.r + path * w.g + dirt * w.b + moss * w.a;
    c *= mix(1.0, 0.62, rock);
    // Large soft patches break the tiling.
    return c * (0.82 + 0.3 * valueNoise(xz * 0.07));
}

// Glowing cracks in bare ground on the burnt stage.
vec3 lavaGlow(vec3 p, vec3 n) {
    vec4 w = texture(uGroundMap, (p.xz - uGroundInfo.xy) * uGroundInfo.z);
    float bare = clamp(w.b + (1.0 - w.r - w.g - w.b - w.a), 0.0, 1.0) * (1.0 - w.r);
    float field = valueNoise(p.xz * 0.32) * 0.65 + valueNoise(p.xz * 0.9 + 7.3) * 0.35;
    float crack = 1.0 - smoothstep(0.015, 0.06, abs(field - 0.5));
    float pulse = 0.65 + 0.35 * sin(uTime * 1.7 + field * 14.0);
    vec3 lava = mix(vec3(1.0, 0.3, 0.05), uWarmColor, 0.35);
    return lava * crack * bare * pulse * clamp(n.y, 0.0, 1.0) * 1.4;
}

float distanceFog(vec3 p) {
    float d = length(p.xz - uFogCenter.xz);
    float k = max(d - uFogStart, 0.0) * uFogDensity * (1.0 - clamp(uFogClear, 0.0, 1.0));
    float near = 1.0 - exp(-k * k);
    float far = smoothstep(uFogFar * 0.55, uFogFar, length(p - uCameraPos));
    return clamp(max(near, far), 0.0, 1.0);
}

vec3 applyAtmosphere(vec3 c, vec3 p) {
    float camDist = length(p - uCameraPos);
    // Low fog lying on the ground, thinner close to the camera, drifting. It veils a point by the
    // length of the view ray inside the layer above it: little when seen from above, the more the
    // flatter the view, so the ground under a high camera keeps its colours.
    float top = max(uGroundFogTop, 0.05);
    float layer = groundFogLayer(p, top);
    vec3 ray = p - uCameraPos;
    float sinElevation = clamp(abs(ray.y) / max(length(ray), 1e-3), 0.04, 1.0);
    float veil = 1.0 - exp(-0.35 * top * layer / sinElevation);
    float drift = 0.7 + 0.3 * valueNoise(p.xz * 0.09 + vec2(uTime * 0.05, uTime * 0.03));
    c = mix(c, uGroundFogColor, clamp(uGroundFog * veil * drift * smoothstep(2.0, 22.0, camDist), 0.0, 1.0));
    // The edge of the world and the sea of clouds under floating land.
    float edge = smoothstep(uArenaRadius, uArenaRadius * 1.1 + 25.0, length(p.xz)) * (1.0 - uCloudDepth);
    float sink = uCloudDepth * smoothstep(-4.0, -45.0, p.y);
    c = mix(c, uMistColor, clamp(max(edge, sink), 0.0, 1.0));
    return mix(c, uFogColor, distanceFog(p));
}

// Inside a curse zone the world loses its colour and turns violet, with a pulsing border.
vec3 applyCurse(vec3 c, vec3 p) {
    if (uCurseZone.z <= 0.0 || uCurseZone.w <= 0.0) return c;
    float d = length(p.xz - uCurseZone.xy);
    float inside = 1.0 - smoothstep(uCurseZone.z * 0.85, uCurseZone.z, d);
    float border = exp(-abs(d - uCurseZone.z) * 1.5) * (0.6 + 0.4 * sin(uTime * 3.0 + d));
    float s = clamp(uCurseZone.w, 0.0, 1.0);
    vec3 cursed = vec3(luma(c)) * vec3(0.8, 0.55, 1.1) * 0.75;
    return mix(c, cursed, inside * s) + vec3(0.5, 0.15, 0.8) * border * s * 0.35;
}

void main() {
    vec3 p = vWorldPos;
    if (uHole.z > uHole.x && uHole.w > uHole.y && p.x > uHole.x && p.x < uHole.z && p.z > uHole.y && p.z < uHole.w)
        discard;

#ifdef ISLAND_CUT
    if (p.y < uIslandCut) discard;
#endif

#ifdef LOOK_CUT
    if (uLookCut > 0.5 && uLookCut < 1.5 && texture(uLookMask, vUV).g > 0.5) discard;
    if (uLookCut > 1.5 && uLookCut < 2.5 && vHeadCut > 0.5) discard;
    if (uLookCut > 2.5 && vLocalPos.y > uHairClip) discard;
#endif

    vec3 v = normalize(uCameraPos - p);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = clamp(dot(n, v), 0.0, 1.0);

    // Ground discs: blob shadows and decals, unlit, shaped by their distance from the centre.
    if (uShadow > 0.5) {
        float r = length(vLocalPos.xz) * 2.0;
        float shape;
        if (uRing > 0.0) {
            float inner = clamp(uRing, 0.0, 1.0) * 0.86;
            shape = smoothstep(inner - 0.1, inner, r) * (1.0 - smoothstep(0.9, 1.0, r));
            shape += 0.12 * (1.0 - clamp(uRing, 0.0, 1.0)) * (1.0 - smoothstep(0.9, 1.0, r));
        } else {
            shape = 1.0 - smoothstep(0.5, 1.0, r);
        }
        float fog = distanceFog(p);
        vec3 decal = applyCurse(vColor * 1.25, p);
        fragColor = vec4(mix(decal, uFogColor, fog), clamp(uAlpha * shape * (1.0 - 0.7 * fog), 0.0, 1.0));
        return;
    }

    // Albedo.
    vec4 tex = uUseTexture > 0.5 ? texture(uAlbedo, vUV) : vec4(1.0);
    if (tex.a < 0.35) discard;
    vec3 t = tex.rgb;
    if (vHue != 0.0) t = clamp(hueTurn(t, vHue), 0.0, 1.0);
    if (uRecolor > 0.5) {
        bool pet = uPetFur.w > 0.5 || uPetScarf.w > 0.5 || uPetLeather.w > 0.5 || uPetMetal.w > 0.5 || uPetEyes.w > 0.5;
        t = pet ? petRecolour(t) : lookRecolour(t);
    }
    vec3 albedo = uGround > 0.5 ? groundAlbedo(p, n) * vColor : t * vColor;

    float rim = pow(1.0 - facing, 3.0);
    if (uSolid > 0.5) {
        fragColor = vec4(vColor * (0.55 + 0.8 * rim), clamp(uAlpha, 0.0, 1.0));
        return;
    }

    // Light: half-wrapped sun in soft bands, hemisphere ambient, rim, lantern.
    vec3 l = normalize(-uLightDir);
    float ndl = dot(n, l);
    float grass = vFoliage.x;
    float wrap = mix(0.3, 0.6, grass);
    float sun = clamp((ndl + wrap) / (1.0 + wrap), 0.0, 1.0);
    sun = smoothstep(0.05, 0.75, sun) * 0.8 + sun * 0.2;
    vec3 ambient = mix(uAmbientBottom, uAmbientTop, n.y * 0.5 + 0.5);

    vec2 toLantern = uFogCenter.xz - p.xz;
    float lanternDist = length(toLantern);
    float lantern = 1.0 - smoothstep(0.15 * uLanternRadius, max(uLanternRadius, 0.01), lanternDist);
    lantern *= lantern;
    vec3 lanternDir = normalize(vec3(toLantern.x, 2.2, toLantern.y));
    float lanternLambert = clamp(dot(n, lanternDir) * 0.7 + 0.3, 0.0, 1.0);

    if (grass > 0.0) {
        // Grass: dark roots, lighter tips, light through the blade.
        albedo *= mix(0.55, 1.25, vFoliage.y);
        ambient *= 1.0 + 0.3 * vFoliage.y;
    }

    vec3 light = ambient + uLightColor * sun + uLanternColor * (lantern * lanternLambert * 1.1);
    // The rim outlines figures and props against the dark; the ground gets none.
    float rimAmount = (0.55 - 0.3 * grass) * (1.0 - step(0.5, uGround));
    vec3 color = albedo * light + uRimColor * rim * rimAmount;

    // Self-lit parts. How much of the pixel glows is kept as its share of the bloom.
    float e = max(vEmissive, 0.0);
    color = color * (1.0 - min(e, 1.0)) + albedo * e;
    float glowShare = min(e, 1.0);
    if (vGlow > 0.5) {
        vec3 glow = uGlowTexture > 0.5 ? t * 1.5 : uGlowColor * 1.6;
        color = max(color, glow);
        glowShare = 1.0;
    }
    if (vBurn > 0.0) {
        float flicker = 0.75 + 0.25 * sin(uTime * 17.0 + p.y * 6.0 + p.x * 3.0);
        vec3 fire = mix(vec3(1.0, 0.42, 0.1), uWarmColor, 0.3);
        color += fire * vBurn * flicker * (0.45 + 0.55 * max(n.y, rim));
        glowShare = max(glowShare, clamp(vBurn, 0.0, 1.0));
    }
    if (uGround > 0.5 && uLava > 0.5) {
        vec3 lava = lavaGlow(p, n);
        color += lava;
        glowShare = max(glowShare, clamp(max(lava.r, max(lava.g, lava.b)), 0.0, 1.0));
    }

#ifdef LOOK_CUT
    // Heroes blink by brightening their own colours: an invulnerable hero keeps his colours
    // instead of turning as pale as the bone-white undead around him.
    color = mix(color, color * 2.0 + albedo * 0.1, clamp(vFlash, 0.0, 1.0));
#else
    color = mix(color, vec3(1.0, 0.95, 0.9), clamp(vFlash, 0.0, 1.0));
    glowShare = max(glowShare, 0.6 * clamp(vFlash, 0.0, 1.0));
#endif
    color = applyCurse(color, p);
    color = applyAtmosphere(color, p);
    // A see-through draw (uAlpha below 1: props faded in front of the camera) needs its opacity
    // for blending and leaves the target's alpha alone. Every other draw is opaque and writes
    // its glow share there: the bloom takes only glowing pixels, so brightly lit ground, walls
    // and fog stay as they are however close to white they come.
    float glowAlpha = glowShare * (1.0 - distanceFog(p));
    fragColor = vec4(color, uAlpha < 0.999 ? clamp(uAlpha * tex.a, 0.0, 1.0) : glowAlpha);
}
