/*
 * Turns C++ and JSON types into short readable names, object pointers into JSON references, and
 * JSON colours into Color values. The helpers share no state. Failure shows in the result alone:
 * RefToJson gives JSON null, and the colour reader returns false without using its context.
 */
#include "platform/core/Reflect.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Component.h"

namespace mf::detail {

std::string DemangledName(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter; on failure the
  // mangled name is kept.
  std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && s ? s.get() : mangled;
  if (auto p = name.rfind("::"); p != std::string::npos) name = name.substr(p + 2);
  return name;
}

std::string JsonTypeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "something else";
  }
}

nlohmann::json RefToJson(const Object* o) {
  if (!o) return nullptr;
  if (auto* a = dynamic_cast<const ConfigAsset*>(o)) return {{"asset", a->assetName()}};
  const Entity* e = dynamic_cast<const Entity*>(o);
  const Component* c = dynamic_cast<const Component*>(o);
  // A component is located by its entity's path plus its own type name; for a plain entity the
  // component key is still written, as null.
  if (c) e = &c->entity();
  if (!e) return nullptr;
  nlohmann::json j;
  j[e->isTemplate() ? "template" : "path"] = e->Path();
  j["component"] = c ? nlohmann::json(c->type().name) : nlohmann::json(nullptr);
  return j;
}

}  // namespace mf::detail

namespace mf {

// Reads two hex digits, high one first: "80" gives 8 * 16 + 0 = 128, so out is about 0.502. The
// caller must have checked that both characters exist.
static bool HexByte(const std::string& s, size_t at, float& out) {
  unsigned v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = s[i];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
    else return false;
  }
  out = float(v) / 255.0f;
  return true;
}

bool FieldTraits<Color>::Read(const nlohmann::json& j, Color& v, LoadContext&, const std::string&) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Parsed into a local so that a bad digit leaves v untouched; without alpha digits, Color's
    // default alpha stays.
    Color c;
    if (!HexByte(s, 1, c.r) || !HexByte(s, 3, c.g) || !HexByte(s, 5, c.b)) return false;
    if (s.size() == 9 && !HexByte(s, 7, c.a)) return false;
    v = c;
    return true;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  // Every element is checked before v is written.
  for (const auto& x : j)
    if (!detail::IsFloat(x)) return false;
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
  return true;
}

}  // namespace mf
