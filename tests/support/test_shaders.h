#pragma once
// Small GLSL programs shared by the GPU tests (the engine prepends the version line).

namespace testsupport {

// Passes the vertex stage's colour through.
inline const char* const kColorFs = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Each copy placed by its matrix (attributes 6 to 9) and coloured by its extra (attribute 10).
inline const char* const kInstancedVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 6) in mat4 aModel;
layout(location = 10) in vec4 aExtra;
out vec4 vColor;
void main() { vColor = aExtra; gl_Position = aModel * vec4(aPos, 1.0); }
)";

}  // namespace testsupport
