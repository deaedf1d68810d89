/*
 * Builds a shader program from two sources and sets its uniforms by name. Build compiles both
 * stages through Compile, links them, and keeps the program only on success. The Set overloads get
 * their location from Location, which asks the driver once per name and remembers the answer. They
 * write to whichever program is current, so Use must come first.
 */
#include "app/window/GlProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

#include "app/window/GlTarget.h"

namespace mf::gfx {

namespace {

// The sources start with a version line; the target's own lines take its place.
GLuint Compile(GLenum type, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  const char* body = source;
  // GLSL allows a version line only at the top, so the source's own is cut off before another is
  // put in front. A source without one, or with no newline after it, goes in whole.
  if (std::strncmp(body, "#version", 8) == 0)
    if (const char* end = std::strchr(body, '\n')) body = end + 1;
  const char* parts[2] = {kShaderVersionLine, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + text;
    glDeleteShader(shader);
    // GL never names a shader 0, so Build can take it as failure.
    return 0;
  }
  return shader;
}

}  // namespace

// Eight floats make four corners, each 2 floats or 8 bytes after the last. The vertex array and
// the buffer are both still bound on return.
void UploadQuad(const float (&corners)[8], unsigned& vao, unsigned& vbo) {
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
}

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    // The vertex stage did compile, so it has to be freed on this way out.
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // GL only marks an attached shader for deletion and frees it along with the program, so this
  // fits a failed link as well as a good one.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetProgramInfoLog(program_, sizeof text, nullptr, text);
    error = std::string("link: ") + text;
    glDeleteProgram(program_);
    // Zero keeps the destructor from deleting the same name again.
    program_ = 0;
    return false;
  }
  return true;
}

void GlProgram::Use() const { glUseProgram(program_); }

int GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const int loc = glGetUniformLocation(program_, name);
  // A name the program does not use gives -1, which is remembered too; GL silently ignores a value
  // set there.
  locations_.emplace(name, loc);
  return loc;
}

void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, const Vec2& v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Vec3& v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Vec4& v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const glm::mat3& m) {
  // No transpose is asked for, as glm stores matrices by column, the order GL reads.
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* name, const Mat4& m) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace mf::gfx
