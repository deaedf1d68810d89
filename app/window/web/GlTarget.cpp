#include "app/window/GlTarget.h"

#include <SDL.h>

namespace mf::gfx {

const char* const kGlName = "WebGL2";
// WebGL2 has no default float precision in fragment shaders.
const char* const kShaderVersionLine = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

void RequestGlContext() {
  // Major version 3 of ES is WebGL2; the browser's context takes no further attributes.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

}  // namespace mf::gfx
