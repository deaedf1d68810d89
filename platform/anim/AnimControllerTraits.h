// How the plain records of an AnimatorController read from designer JSON, so a controller
// is a config asset like any other:
//   {"name": "Idle", "length": 1, "loop": true, "speed": 1,
//    "keyframes": [{"time": 0, "offset": [0, 0, 0], "scale": 1, "turn": 0, "alpha": 1}]}
//   {"name": "Attack", "type": "Trigger"}  /  {"name": "Down", "type": "Bool", "defaultValue": false}
//   {"from": "Any", "to": "Shoot", "trigger": "Attack", "conditions": [{"parameter": "Down",
//    "expected": true}], "exitTime": 1.0, "canTransitionToSelf": false}
//   {"state": "Shoot", "time": 0.4, "operation": "ThrowProjectile"}
// Every key but a record's name is optional; unknown keys and wrong values are reported at
// their JSON path, and the rest of the record still loads.
#pragma once

#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimatorController.h"
#include "platform/core/FieldTraits.h"

namespace mf {

// Reads the records of an animator controller from JSON and writes them back under the same keys,
// one traits specialisation for each record; the enum table supplies the names of the parameter
// types. Each Read turns down anything but an object, then asks one RecordReader for the keys it
// knows. The reader fills the fields, reports problems to the LoadContext and carries on. Finish
// must come last, because it reports the keys nobody has asked for up to then.
template <>
struct EnumNames<AnimParameterType> {
  static inline std::vector<std::pair<std::string, AnimParameterType>> names = {
      {"Bool", AnimParameterType::Bool}, {"Trigger", AnimParameterType::Trigger}};
};

namespace detail {

/// Reads one JSON object member by member into a record, reporting problems at their path.
class RecordReader {
 public:
  // Keeps references to the JSON, the context and the path, so a reader must not outlive them. It
  // is meant as a local within one Read.
  RecordReader(const nlohmann::json& j, LoadContext& ctx, const std::string& path) : j_(j), ctx_(ctx), path_(path) {}

  template <class F>
  void Member(const char* key, F& out, bool required = false) {
    // Noted even when the key is absent or its value is wrong, so Finish does not report it a
    // second time as unknown.
    known_.insert(key);
    const auto it = j_.find(key);
    const std::string at = path_ + "/" + key;
    // An absent key leaves the field as it was, which is how the record's own defaults survive.
    // Only a required key is reported.
    if (it == j_.end()) {
      if (required) ctx_.Error(at, "expected " + FieldTraits<F>::Expected() + ", found nothing");
      return;
    }
    // A refused value is reported with its path, such as "/speed" added to the record's own, and
    // reading goes on with the next member.
    if (!FieldTraits<F>::Read(*it, out, ctx_, at))
      ctx_.Error(at, "expected " + FieldTraits<F>::Expected() + ", found " + JsonTypeName(*it));
  }
  /// A number, or null / absent for none.
  void Optional(const char* key, std::optional<float>& out) {
    known_.insert(key);
    const auto it = j_.find(key);
    // Absent and null both clear the value, unlike Member, which leaves the field alone when the
    // key is absent.
    if (it == j_.end() || it->is_null()) {
      out.reset();
      return;
    }
    // A wrong type is reported and the old value stays. Whole numbers pass too, so 1 reads as 1.0.
    if (!it->is_number()) {
      ctx_.Error(path_ + "/" + key, "expected a number or null, found " + JsonTypeName(*it));
      return;
    }
    out = it->get<float>();
  }
  /// Reports every key that no Member asked for.
  void Finish() {
    // Catches misspelt optional keys, which would otherwise quietly leave the default in place:
    // "lenght" is reported as an unknown field.
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!known_.count(it.key())) ctx_.Error(path_ + "/" + it.key(), "unknown field \"" + it.key() + "\"");
  }

 private:
  const nlohmann::json& j_;
  LoadContext& ctx_;
  const std::string& path_;
  std::unordered_set<std::string> known_;
};

}  // namespace detail

// The JSON is flat while the record nests: all keys but "time" go into the pose, and "turn" fills
// turnDegrees. No key is required, so an empty object is a valid keyframe with the default values.
template <>
struct FieldTraits<AnimKeyframe> : PlainTraits<AnimKeyframe> {
  static std::string Expected() { return "a keyframe {\"time\", \"offset\", \"scale\", \"turn\", \"alpha\"}"; }
  static bool Read(const nlohmann::json& j, AnimKeyframe& v, LoadContext& ctx, const std::string& path) {
    // False means only "not an object" and leaves the report to the caller. Problems with single
    // members are reported by the reader, and Read still returns true.
    if (!j.is_object()) return false;
    detail::RecordReader r(j, ctx, path);
    r.Member("time", v.time);
    r.Member("offset", v.pose.offset);
    r.Member("scale", v.pose.scale);
    r.Member("turn", v.pose.turnDegrees);
    r.Member("alpha", v.pose.alpha);
    r.Finish();
    return true;
  }
  static nlohmann::json Write(const AnimKeyframe& v) {
    // The JSON library makes an object of a braced list only when each entry is a pair that starts
    // with a string; an entry of another shape would turn the whole into an array.
    return {{"time", v.time}, {"offset", FieldTraits<Vec3>::Write(v.pose.offset)}, {"scale", v.pose.scale},
            {"turn", v.pose.turnDegrees}, {"alpha", v.pose.alpha}};
  }
};

// Only the name is required. Length, speed and the keyframe times are taken as read: there is no
// range check here, and the keyframes are not sorted.
template <>
struct FieldTraits<AnimState> : PlainTraits<AnimState> {
  static std::string Expected() { return "a state {\"name\", \"length\", \"loop\", \"speed\", \"keyframes\"}"; }
  static bool Read(const nlohmann::json& j, AnimState& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) return false;
    detail::RecordReader r(j, ctx, path);
    r.Member("name", v.name, true);
    r.Member("length", v.length);
    r.Member("loop", v.loop);
    r.Member("speed", v.speed);
    r.Member("keyframes", v.keyframes);
    r.Finish();
    return true;
  }
  static nlohmann::json Write(const AnimState& v) {
    return {{"name", v.name}, {"length", v.length}, {"loop", v.loop}, {"speed", v.speed},
            {"keyframes", FieldTraits<std::vector<AnimKeyframe>>::Write(v.keyframes)}};
  }
};

// The type is required along with the name. If it is missing, that is reported, and the record
// still loads with the type it had before.
template <>
struct FieldTraits<AnimParameter> : PlainTraits<AnimParameter> {
  static std::string Expected() { return "a parameter {\"name\", \"type\", \"defaultValue\"}"; }
  static bool Read(const nlohmann::json& j, AnimParameter& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) return false;
    detail::RecordReader r(j, ctx, path);
    r.Member("name", v.name, true);
    r.Member("type", v.type, true);
    r.Member("defaultValue", v.defaultValue);
    r.Finish();
    return true;
  }
  static nlohmann::json Write(const AnimParameter& v) {
    // The type goes through its traits because the JSON library by itself would store an enum as a
    // number.
    return {{"name", v.name}, {"type", FieldTraits<AnimParameterType>::Write(v.type)}, {"defaultValue", v.defaultValue}};
  }
};

// Only the parameter's name is required; without "expected" the record's default holds.
template <>
struct FieldTraits<AnimCondition> : PlainTraits<AnimCondition> {
  static std::string Expected() { return "a condition {\"parameter\", \"expected\"}"; }
  static bool Read(const nlohmann::json& j, AnimCondition& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) return false;
    detail::RecordReader r(j, ctx, path);
    r.Member("parameter", v.parameter, true);
    r.Member("expected", v.expected);
    r.Finish();
    return true;
  }
  static nlohmann::json Write(const AnimCondition& v) { return {{"parameter", v.parameter}, {"expected", v.expected}}; }
};

template <>
struct FieldTraits<AnimTransition> : PlainTraits<AnimTransition> {
  static std::string Expected() {
    return "a transition {\"from\", \"to\", \"conditions\", \"trigger\", \"exitTime\", \"canTransitionToSelf\"}";
  }
  static bool Read(const nlohmann::json& j, AnimTransition& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) return false;
    detail::RecordReader r(j, ctx, path);
    // State names are read as plain strings. Nothing here checks that such states exist, or treats
    // "Any" differently from other names.
    r.Member("from", v.from, true);
    r.Member("to", v.to, true);
    r.Member("conditions", v.conditions);
    r.Member("trigger", v.trigger);
    // Read as optional because no exit time is different from an exit time of 0.
    r.Optional("exitTime", v.exitTime);
    r.Member("canTransitionToSelf", v.canTransitionToSelf);
    r.Finish();
    return true;
  }
  // A missing exit time is written as null, which Optional reads back as none, so the difference
  // from 0 survives a round trip.
  static nlohmann::json Write(const AnimTransition& v) {
    return {{"from", v.from},
            {"to", v.to},
            {"conditions", FieldTraits<std::vector<AnimCondition>>::Write(v.conditions)},
            {"trigger", v.trigger},
            {"exitTime", v.exitTime ? nlohmann::json(*v.exitTime) : nlohmann::json(nullptr)},
            {"canTransitionToSelf", v.canTransitionToSelf}};
  }
};

// Both the state and the operation are required, since an event names where it fires and what it
// asks for; the time falls back to the record's default. The names are not checked against
// anything here.
template <>
struct FieldTraits<AnimEvent> : PlainTraits<AnimEvent> {
  static std::string Expected() { return "an event {\"state\", \"time\", \"operation\"}"; }
  static bool Read(const nlohmann::json& j, AnimEvent& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) return false;
    detail::RecordReader r(j, ctx, path);
    r.Member("state", v.state, true);
    r.Member("time", v.time);
    r.Member("operation", v.operation, true);
    r.Finish();
    return true;
  }
  static nlohmann::json Write(const AnimEvent& v) {
    return {{"state", v.state}, {"time", v.time}, {"operation", v.operation}};
  }
};

}  // namespace mf
