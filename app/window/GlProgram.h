// One linked GLSL program and its uniform locations. Needs a current GL context for its whole
// life; the renderer owns its programs.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/math/Math.h"

namespace mf::gfx {

/// Makes a vertex array of one static quad of four 2D corners (a triangle strip) at
/// attribute 0; its names go to `vao` and `vbo`, which the caller deletes.
void UploadQuad(const float (&corners)[8], unsigned& vao, unsigned& vbo);

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the driver's message in `error` on failure.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  /// Makes this the current program.
  void Use() const;

  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, const Vec2& v);
  void Set(const char* name, const Vec3& v);
  void Set(const char* name, const Vec4& v);
  void Set(const char* name, const glm::mat3& m);
  void Set(const char* name, const Mat4& m);

 private:
  int Location(const char* name);

  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace mf::gfx
