/*
 * Settles the desktop's GL: the requested context version and the shaders' version line must
 * agree, so change them together.
 */
#include "app/window/GlTarget.h"

#include <SDL.h>

namespace mf::gfx {

const char* const kGlName = "OpenGL 3.3 core";
const char* const kShaderVersionLine = "#version 330 core\n";

void RequestGlContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

}  // namespace mf::gfx
