// The renderer's GL entry points: in the browser they are WebGL2's, through OpenGL ES 3.0.
#pragma once

#include <GLES3/gl3.h>
