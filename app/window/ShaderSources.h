// GLSL 3.30 sources of the renderer's programs.
#pragma once

namespace mf::shaders {

// Lit meshes and, with uOutline > 0, their outline shells pushed out along the outline normal.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aOutline;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform float uOutline;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  if (uOutline > 0.0) {
    vec3 n = uNormalMat * aOutline;
    float len = length(n);
    if (len > 1e-6) world.xyz += n / len * length(aOutline) * uOutline;
  }
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * world;
}
)";

// uLightDir points the way the light travels and must be unit length, hence the minus sign.
// Ambient sets the floor and only the rest is tinted by the light: with uAmbient 0.3, white light
// and diffuse 0.5, the colour is scaled by 0.3 + 0.7 × 0.5 = 0.65. uFlat skips all lighting.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uFlat;
out vec4 fragColor;
void main() {
  if (uFlat != 0) { fragColor = uColor; return; }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor);
  fragColor = vec4(lit, uColor.a);
}
)";

// A soft round blob on the ground, on a unit quad spanning −1..1 in x and z.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform float uRadius;
out vec2 vLocal;
void main() {
  vLocal = aCorner;
  gl_Position = uViewProj * vec4(uCentre + vec3(aCorner.x, 0.0, aCorner.y) * uRadius, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vLocal;
uniform float uStrength;
out vec4 fragColor;
void main() {
  float d = dot(vLocal, vLocal);
  if (d >= 1.0) discard;
  fragColor = vec4(0.0, 0.0, 0.0, uStrength * (1.0 - d) * (1.0 - d));
}
)";

// Positions are already in world space, so there is no model matrix. The alpha is set per vertex
// and interpolated along the ribbon.
inline constexpr const char* kTrailVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in float aAlpha;
uniform mat4 uViewProj;
out float vAlpha;
void main() {
  vAlpha = aAlpha;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The vertex fade scales only the alpha; the colour is not premultiplied, so blending must weight
// it by source alpha.
inline constexpr const char* kTrailFragment = R"(#version 330 core
in float vAlpha;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(uColor.rgb, uColor.a * vAlpha); }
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

// The uFillMethod numbers must match FillCode in UiPainter.cpp. Method 1 keeps the left part, 2
// the part from vUv.y = 0 up, 3 a clockwise wedge from the top: at the right edge's middle turn is
// 0.25, at the left edge's middle −0.25 + 1 = 0.75. The extra uFill <= 0 test removes pixels whose
// turn is exactly 0. Text uses only the texture's alpha.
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
    float turn = atan(d.x, d.y) / TAU;  // 0 at the top, growing clockwise
    if (turn < 0.0) turn += 1.0;
    if (turn > uFill || uFill <= 0.0) discard;
  }
  fragColor = uColor;
}
)";

}  // namespace mf::shaders
