// What the window's GL is on this target: OpenGL 3.3 core on the desktop, OpenGL ES 3.0
// (WebGL2) in the browser. The context asked for and the shaders' first lines, which replace
// the version line the sources are written with.
#pragma once

namespace mf::gfx {

/// The GL the window asks for, in words ("OpenGL 3.3 core").
extern const char* const kGlName;
/// The GLSL version line (and default precisions) of this GL.
extern const char* const kShaderVersionLine;
/// Sets SDL's context attributes for this GL; before the window is made.
void RequestGlContext();

}  // namespace mf::gfx
