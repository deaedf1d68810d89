// How each kind of designer field reads from JSON, writes to JSON (the driver's reads),
// copies (remapping references into a copied hierarchy) and is followed by dotted paths.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ConfigAsset.h"
#include "platform/core/CopyRemap.h"
#include "platform/core/Entity.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeOf.h"
#include "platform/math/Math.h"

namespace mf {

// Only declared, so a field type without a specialisation does not compile. Read returns false
// when the JSON has the wrong form, and its caller then reports Expected(). It returns true when
// it has stored a value, has handed a reference to the context to resolve, or a problem has
// already been reported, so one mistake gives one message. The second parameter is there for
// specialisations that cover a whole family of types, such as the enums.
template <class T, class = void>
struct FieldTraits;

/// Names of an enum's values in designer data.
template <class E>
struct EnumNames {
  // Read and Write search this list from the front, so with two names for one value both can be
  // read and the first is written. An empty list makes the enum go by integers.
  static inline std::vector<std::pair<std::string, E>> names;
};

namespace detail {
std::string JsonTypeName(const nlohmann::json& j);
nlohmann::json RefToJson(const Object* o);
/// A JSON number that a 32-bit float holds (a larger one would become infinity).
inline bool IsFloat(const nlohmann::json& j) {
  // The comparison is made in double, where a value such as 1e39 is still finite and can be seen
  // to be too large.
  return j.is_number() && std::abs(j.get<double>()) <= double(std::numeric_limits<float>::max());
}
/// An integer JSON number within [lo, hi] (unsigned ones beyond int64 included).
inline bool IntegerIn(const nlohmann::json& j, int64_t lo, int64_t hi) {
  // The parser stores non-negative integers as unsigned, so they are tested first; read as int64,
  // one beyond its range would turn negative. This branch does not look at lo, so lo must not be
  // above 0, nor hi below it.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(hi);
  return j.is_number_integer() && j.get<int64_t>() >= lo && j.get<int64_t>() <= hi;
}
}  // namespace detail

// Base for values that hold no reference: a copy is an assignment, and a dotted path finds no
// object to step into.
template <class T>
struct PlainTraits {
  static void Copy(const T& src, T& dst, const CopyRemap&) { dst = src; }
  static Object* Follow(const T&) { return nullptr; }
};

template <>
struct FieldTraits<bool> : PlainTraits<bool> {
  static std::string Expected() { return "a boolean"; }
  static bool Read(const nlohmann::json& j, bool& v, LoadContext&, const std::string&) {
    // Only true and false count; 1 or "true" is refused.
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
  }
  static nlohmann::json Write(const bool& v) { return v; }
};

template <>
struct FieldTraits<int> : PlainTraits<int> {
  static std::string Expected() { return "an integer"; }
  static bool Read(const nlohmann::json& j, int& v, LoadContext& ctx, const std::string& path) {
    // A number written with a fraction, even 3.0, is not an integer here and is refused.
    if (!j.is_number_integer()) return false;
    // 3000000000 has the right form but does not fit, so it gets its own message with the limits,
    // and v keeps its value.
    if (!detail::IntegerIn(j, INT32_MIN, INT32_MAX)) {
      ctx.Error(path, "expected an integer from -2147483648 to 2147483647, found " + j.dump());
      return true;
    }
    v = int(j.get<int64_t>());
    return true;
  }
  static nlohmann::json Write(const int& v) { return v; }
};

template <>
struct FieldTraits<uint32_t> : PlainTraits<uint32_t> {
  static std::string Expected() { return "an unsigned integer"; }
  static bool Read(const nlohmann::json& j, uint32_t& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_number_integer()) return false;
    if (!detail::IntegerIn(j, 0, UINT32_MAX)) {
      ctx.Error(path, "expected an integer from 0 to 4294967295, found " + j.dump());
      return true;
    }
    // Going through int64 loses nothing, as the value is already known to lie between 0 and
    // 4294967295.
    v = uint32_t(j.get<int64_t>());
    return true;
  }
  static nlohmann::json Write(const uint32_t& v) { return v; }
};

template <>
struct FieldTraits<float> : PlainTraits<float> {
  static std::string Expected() { return "a number"; }
  static bool Read(const nlohmann::json& j, float& v, LoadContext& ctx, const std::string& path) {
    // Integers are accepted too, so a designer may write 2 for 2.0.
    if (!j.is_number()) return false;
    if (!detail::IsFloat(j)) {
      ctx.Error(path, "expected a number a float holds (at most about 3.4e38 in size), found " + j.dump());
      return true;
    }
    v = float(j.get<double>());
    return true;
  }
  static nlohmann::json Write(const float& v) { return v; }
};

template <>
struct FieldTraits<std::string> : PlainTraits<std::string> {
  static std::string Expected() { return "a string"; }
  static bool Read(const nlohmann::json& j, std::string& v, LoadContext&, const std::string&) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vec2> : PlainTraits<Vec2> {
  static std::string Expected() { return "an array of 2 numbers"; }
  static bool Read(const nlohmann::json& j, Vec2& v, LoadContext&, const std::string&) {
    // A component too large for a float gets no message of its own here; the whole array is
    // refused and v is left alone.
    if (!j.is_array() || j.size() != 2 || !detail::IsFloat(j[0]) || !detail::IsFloat(j[1])) return false;
    v = Vec2(j[0].get<float>(), j[1].get<float>());
    return true;
  }
  static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldTraits<Vec3> : PlainTraits<Vec3> {
  static std::string Expected() { return "an array of 3 numbers"; }
  static bool Read(const nlohmann::json& j, Vec3& v, LoadContext&, const std::string&) {
    if (!j.is_array() || j.size() != 3) return false;
    // All three are checked before v is written, so a bad last number cannot leave a half-read
    // vector.
    for (const auto& x : j)
      if (!detail::IsFloat(x)) return false;
    v = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
  }
  static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldTraits<Quat> : PlainTraits<Quat> {
  static std::string Expected() { return "an array of 3 Euler angles in degrees or a quaternion [x, y, z, w]"; }
  static bool Read(const nlohmann::json& j, Quat& v, LoadContext&, const std::string&) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (const auto& x : j)
      if (!detail::IsFloat(x)) return false;
    // The length picks the form: three numbers are angles, four a quaternion. JSON puts w last
    // while the Quat constructor takes it first, hence j[3] in front. Normalising lets designers
    // give any length: [0, 0, 0, 2] is the same rotation as [0, 0, 0, 1].
    if (j.size() == 3)
      v = EulerDegrees(Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
    else
      v = glm::normalize(Quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
    return true;
  }
  // Written in the four-number form even if the data gave angles; Read accepts it back.
  static nlohmann::json Write(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
};

template <>
struct FieldTraits<Color> : PlainTraits<Color> {
  static std::string Expected() { return "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1"; }
  static bool Read(const nlohmann::json& j, Color& v, LoadContext&, const std::string&);
  static nlohmann::json Write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainTraits<E> {
  static std::string Expected() {
    // With the names Low and High this gives: one of "Low" "High".
    std::string s = "one of";
    for (auto& [n, v] : EnumNames<E>::names) s += " \"" + n + "\"";
    return EnumNames<E>::names.empty() ? "an integer" : s;
  }
  static bool Read(const nlohmann::json& j, E& v, LoadContext&, const std::string&) {
    // Names must match exactly, including case. An enum without names refuses every string.
    if (j.is_string()) {
      for (auto& [n, x] : EnumNames<E>::names)
        if (n == j.get<std::string>()) {
          v = x;
          return true;
        }
      return false;
    }
    if (!j.is_number_integer()) return false;
    const E x = E(j.get<int>());
    if (!EnumNames<E>::names.empty()) {  // named enums take only their listed values
      bool listed = false;
      for (auto& [n, y] : EnumNames<E>::names) listed = listed || y == x;
      if (!listed) return false;
    }
    v = x;
    return true;
  }
  static nlohmann::json Write(const E& v) {
    // A value that has no name falls through to its integer.
    for (auto& [n, x] : EnumNames<E>::names)
      if (x == v) return n;
    return int(v);
  }
};

/// References: {"entity": "Path/To/Entity"}, {"template": "Name"}, {"asset": "Name"} or null.
/// A component-typed reference resolves to the component of that type on the entity.
template <class T>
struct FieldTraits<Ref<T>> {
  // Decides at compile time which forms Read takes: assets only by "asset", everything else only
  // by "entity" or "template".
  static constexpr bool kIsAsset = std::is_base_of_v<ConfigAsset, T>;
  static std::string TargetName() {
    if constexpr (std::is_same_v<T, Entity>) return "an entity";
    else return TypeOf<T>().name;
  }
  static std::string Expected() {
    if constexpr (kIsAsset) return "a reference {\"asset\": NAME} to a " + TargetName() + " asset, or null";
    else return "a reference {\"entity\": PATH} or {\"template\": NAME} to " + TargetName() + ", or null";
  }
  // Points v at the entity itself or at its first component of type T. When there is no such
  // component v becomes null and false is returned, and the caller reports it. The asset branch
  // exists so that GetComponent is not compiled for asset types.
  static bool Fit(Entity& e, Ref<T>& v) {
    if constexpr (std::is_same_v<T, Entity>) {
      v = &e;
      return true;
    } else if constexpr (kIsAsset) {
      return false;
    } else {
      T* c = e.GetComponent<T>();
      v = c;
      return c != nullptr;
    }
  }
  static bool Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx, const std::string& path) {
    if (j.is_null()) {
      v.Reset();
      return true;
    }
    // Exactly one key is allowed, so an object with both "entity" and "template" is refused
    // instead of one being picked.
    if (!j.is_object() || j.size() != 1) return false;
    if constexpr (kIsAsset) {
      if (!j.contains("asset") || !j["asset"].is_string()) return false;
      const std::string name = j["asset"].get<std::string>();
      Object* o = ctx.Asset(name, path);
      if (!o) return true;  // reported
      // Assets are looked up by name alone, so the type is checked here; on a mismatch v keeps its
      // old value.
      T* t = dynamic_cast<T*>(o);
      if (!t) {
        ctx.Error(path, "config asset \"" + name + "\" is a " + o->type().name + ", expected " + TargetName());
        return true;
      }
      v = t;
      return true;
    } else {
      if (j.contains("entity") && j["entity"].is_string()) {
        // The callback writes through this pointer, so v must stay at the same address until the
        // context has called it.
        Ref<T>* slot = &v;
        ctx.ResolveEntity(path, j["entity"].get<std::string>(), [slot](Entity& e) { return Fit(e, *slot); },
                          "an entity with a " + TargetName() + " component");
        return true;
      }
      if (j.contains("template") && j["template"].is_string()) {
        const std::string name = j["template"].get<std::string>();
        Entity* e = ctx.Template(name, path);
        if (!e) return true;  // reported
        if (!Fit(*e, v)) ctx.Error(path, "template \"" + name + "\" has no " + TargetName() + " component");
        return true;
      }
      return false;
    }
  }
  static nlohmann::json Write(const Ref<T>& v) { return detail::RefToJson(v.get()); }
  // A reference into the copied hierarchy moves to the matching copy, while one to an outside
  // entity or an asset still points to the same object. The cast relies on a copy having the same
  // type as its source.
  static void Copy(const Ref<T>& src, Ref<T>& dst, const CopyRemap& remap) {
    T* s = src.get();
    dst = s ? static_cast<T*>(remap.Map(s)) : nullptr;
  }
  static Object* Follow(const Ref<T>& v) { return v.get(); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Expected() { return "an array (each " + FieldTraits<T>::Expected() + ")"; }
  static bool Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) return false;
    // Clearing first gives each element a fresh default, so one that fails to read does not keep
    // an older value: [1, "x", 3] read as integers gives 1, 0, 3 and an error at path/1.
    v.clear();
    // Sized once before any element is read: references keep pointers to their slots, and growing
    // the list during the loop would move them.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string p = path + "/" + std::to_string(i);
      if (!FieldTraits<T>::Read(j[i], v[i], ctx, p)) ctx.Error(p, "expected " + FieldTraits<T>::Expected() + ", found " + detail::JsonTypeName(j[i]));
    }
    return true;
  }
  static nlohmann::json Write(const std::vector<T>& v) {
    // Made an array explicitly so that an empty list is written as [] and not as null.
    nlohmann::json a = nlohmann::json::array();
    for (const T& x : v) a.push_back(FieldTraits<T>::Write(x));
    return a;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CopyRemap& remap) {
    dst.resize(src.size());
    // Element by element rather than by assigning the vector, so that references inside the list
    // are remapped too.
    for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(src[i], dst[i], remap);
  }
  // A dotted path cannot continue through a list, even a list of references.
  static Object* Follow(const std::vector<T>&) { return nullptr; }
};

}  // namespace mf
