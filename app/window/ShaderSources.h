// GLSL sources of the renderer's programs, written in the subset that GLSL 3.30 and ES 3.00
// share; their version line is replaced by the target's (GlTarget.h).
#pragma once

namespace mf::shaders {

// Lit meshes, one instanced draw per shape and detail level: each instance brings its model
// and normal matrices, colour and outline. With uShell set the same instances are drawn as
// outline shells, every vertex pushed out by its instance's width in screen pixels.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aOutline;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iOutlineColor;
layout(location = 12) in float iOutlineWidth;
uniform mat4 uViewProj;
uniform int uShell;
uniform vec2 uViewport;
out vec3 vNormal;
flat out vec4 vColor;
void main() {
  vec4 world = iModel * vec4(aPos, 1.0);
  vec4 clip = uViewProj * world;
  vNormal = iNormalMat * aNormal;
  vColor = iColor;
  if (uShell != 0) {
    vColor = iOutlineColor;
    vec3 n = iNormalMat * aOutline;
    float len = length(n);
    if (len > 1e-6 && clip.w > 1e-6) {
      vec4 ahead = uViewProj * vec4(world.xyz + n / len * 0.05, 1.0);
      vec2 dirPx = (ahead.xy / ahead.w - clip.xy / clip.w) * uViewport;
      float dl = length(dirPx);
      if (dl > 1e-6) clip.xy += dirPx / dl * iOutlineWidth * 2.0 / uViewport * clip.w;
    }
  }
  gl_Position = clip;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
flat in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uShell;
out vec4 fragColor;
void main() {
  if (uShell != 0) { fragColor = vColor; return; }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // Sky above, ground below: faces turned up get a little more of the ambient light.
  float sky = uAmbient * (0.85 + 0.3 * (0.5 + 0.5 * n.y));
  vec3 lit = vColor.rgb * (sky + (1.0 - uAmbient) * diffuse * uLightColor);
  fragColor = vec4(lit, vColor.a);
}
)";

// Soft round blobs on the ground, one instance each, on a unit quad spanning −1..1 in x and z.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadius;
layout(location = 2) in float iStrength;
uniform mat4 uViewProj;
out vec2 vLocal;
flat out float vStrength;
void main() {
  vLocal = aCorner;
  vStrength = iStrength;
  vec3 at = iCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCentreRadius.w;
  gl_Position = uViewProj * vec4(at, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vLocal;
flat in float vStrength;
out vec4 fragColor;
void main() {
  float d = dot(vLocal, vLocal);
  if (d >= 1.0) discard;
  fragColor = vec4(0.0, 0.0, 0.0, vStrength * (1.0 - d) * (1.0 - d));
}
)";

// Every trail of the frame in one list of triangles; each vertex carries its faded colour.
inline constexpr const char* kTrailVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kTrailFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// UI quads in pixels; uMode 0 is a flat image with its fill, 1 a tinted text texture.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uProj;
uniform vec4 uRect;
out vec2 vUv;
void main() {
  vUv = aCorner;
  gl_Position = uProj * vec4(uRect.xy + aCorner * uRect.zw, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform int uMode;
uniform int uFillMethod;
uniform float uFill;
uniform sampler2D uText;
out vec4 fragColor;
const float TAU = 6.28318530718;
void main() {
  if (uMode == 1) {
    // Text rows are stored top first.
    float a = texture(uText, vec2(vUv.x, 1.0 - vUv.y)).a;
    fragColor = vec4(uColor.rgb, uColor.a * a);
    return;
  }
  if (uFillMethod == 1 && vUv.x > uFill) discard;
  if (uFillMethod == 2 && vUv.y > uFill) discard;
  if (uFillMethod == 3) {
    vec2 d = vUv - vec2(0.5);
    if (dot(d, d) > 0.25) discard;  // a radial fill is a clock face: the disc inside its square
    float turn = atan(d.x, d.y) / TAU;  // 0 at the top, growing clockwise
    if (turn < 0.0) turn += 1.0;
    if (turn > uFill || uFill <= 0.0) discard;
  }
  fragColor = uColor;
}
)";

}  // namespace mf::shaders
