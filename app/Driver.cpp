/*
 * Turns lines of JSON into actions on a running engine and gives a JSON answer to each. Handle
 * parses a line and passes it to Dispatch, which picks a branch by "op"; the helpers report
 * trouble by throwing CommandError, which Handle turns into the error answer. Branches that need a
 * target find it through TargetEntity or TargetObject, and ReadField follows dotted names through
 * the reflection data. Whatever depends on the front end, such as pointer input, layout or
 * screenshots, goes through hooks_, where several entries may be empty.
 */
#include "app/Driver.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/StaticCommands.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/ValueType.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace mf {
namespace {

using nlohmann::json;

// A command that cannot be carried out; its text is the error answer.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Str(const json& cmd, const char* key) {
  if (!cmd.contains(key)) throw CommandError(std::string("missing \"") + key + "\"");
  if (!cmd[key].is_string()) throw CommandError(std::string("\"") + key + "\" must be a string");
  return cmd[key].get<std::string>();
}

// Only an absent key gives nullopt; a key that is present but not a string is still an error.
std::optional<std::string> OptStr(const json& cmd, const char* key) {
  if (!cmd.contains(key)) return std::nullopt;
  return Str(cmd, key);
}

double Num(const json& cmd, const char* key) {
  if (!cmd.contains(key) || !cmd[key].is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
  return cmd[key].get<double>();
}

// A number that must fit a 32-bit float without becoming infinite.
float FloatNum(const json& cmd, const char* key) {
  const double d = Num(cmd, key);
  // 1e39 is a good double but turns into infinity here, which the next test refuses.
  const float f = float(d);
  if (!std::isfinite(f)) throw CommandError(std::string("\"") + key + "\" is out of the float range");
  return f;
}

// A whole number from `lo` to `hi` (3.0 counts as 3); 18446744073709551615 is not -1.
int64_t IntNum(const json& v, const char* key, int64_t lo, int64_t hi) {
  bool fits = false;
  // Unsigned values are tested first because is_number_integer is true for them as well. The lo <=
  // 0 test keeps a negative bound from being cast to a huge unsigned one; hi must not be negative.
  if (v.is_number_unsigned()) fits = v.get<uint64_t>() <= uint64_t(hi) && (lo <= 0 || v.get<uint64_t>() >= uint64_t(lo));
  else if (v.is_number_integer()) fits = v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
  else if (v.is_number_float()) fits = v.get<double>() == std::trunc(v.get<double>()) && v.get<double>() >= double(lo) &&
                                       v.get<double>() <= double(hi);
  if (!fits)
    throw CommandError(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi));
  // A float has passed the range and whole-number tests by now, so the cast loses nothing.
  return v.is_number_float() ? int64_t(v.get<double>()) : v.get<int64_t>();
}

json Vec(const Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

Driver::Driver(Engine& engine, DriverHooks hooks) : engine_(engine), hooks_(std::move(hooks)) {}

std::string Driver::PathOf(const Entity& e) { return e.Path(); }

// The carriage return counts as blank, so an empty line of a file with Windows line ends is silent
// too.
bool Driver::IsSilent(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

// Every failure that derives from std::exception, in parsing or in the command, becomes an answer,
// so one bad line does not end the session. The flag in ok, when asked for, repeats the answer's
// "ok".
std::string Driver::Handle(const std::string& line, bool* ok) {
  json answer;
  try {
    // The JSON reader would stop at a NUL and take the line for what came before it.
    if (line.find('\0') != std::string::npos) throw CommandError("malformed line: it holds a NUL byte");
    json cmd;
    try {
      cmd = json::parse(line);
    } catch (const json::exception& e) {  // syntax, and numbers beyond a double (1e999)
      throw CommandError(std::string("malformed line: ") + e.what());
    }
    if (!cmd.is_object()) throw CommandError("a command must be a JSON object");
    answer = Dispatch(cmd);
    answer["ok"] = true;
  } catch (const CommandError& e) {
    answer = {{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    answer = {{"ok", false}, {"error", std::string("failed: ") + e.what()}};
  }
  if (ok) *ok = answer["ok"].get<bool>();
  // The answer is a single line, so a reader can match one line to each command. Invalid UTF-8, as
  // in an entity's name, is replaced, because dump would otherwise throw here, outside the try
  // block.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Both "frames" and "state" answer with this, so a script that runs frames sees where it ended
// without asking again.
json Driver::FrameState() const {
  const Time& t = engine_.time();
  return {{"frame", t.frameCount}, {"time", t.time}, {"realtime", t.realtimeSinceStartup},
          {"timeScale", float(t.timeScale)}, {"scene", engine_.world().sceneName()}};
}

Entity& Driver::TargetEntity(const json& cmd) {
  // A path wins over "component" when both are given.
  if (auto path = OptStr(cmd, "path")) {
    Entity* e = engine_.world().Find(*path);
    if (!e) throw CommandError("no entity at path \"" + *path + "\"");
    return *e;
  }
  if (auto type = OptStr(cmd, "component")) {
    const TypeInfo* t = TypeRegistry::Get().Find(*type);
    if (!t) throw CommandError("unknown component type \"" + *type + "\"");
    auto all = engine_.world().FindAllOfType(*t);
    if (all.empty()) throw CommandError("no " + *type + " in the live scenes");
    // Several instances are an error instead of a silent choice of the first, so a script can't
    // act on the wrong one by chance.
    if (all.size() > 1) throw CommandError(std::to_string(all.size()) + " instances of " + *type + ": give a path");
    return all.front()->entity();
  }
  throw CommandError("give \"path\" or \"component\"");
}

// The component that holds `firstField` (or the one named by "type" / "component").
Object& Driver::TargetObject(const json& cmd, const std::string& firstField) {
  Entity& e = TargetEntity(cmd);
  std::optional<std::string> type = OptStr(cmd, "type");
  // Without a path, "component" has already chosen the entity and also names the type wanted on
  // it. With a path only "type" does that.
  if (!type && !cmd.contains("path")) type = OptStr(cmd, "component");
  for (const auto& c : e.components()) {
    if (type) {
      const TypeInfo* want = TypeRegistry::Get().Find(*type);
      // IsA accepts derived types as well. An unknown type name matches nothing and ends in the
      // error after the loop.
      if (!want || !c->type().IsA(*want)) continue;
      return *c;
    }
    // An empty name takes the first component; otherwise a field, a property or a method of that
    // name will do.
    if (firstField.empty() || c->type().FindField(firstField) || c->type().FindProperty(firstField) ||
        c->type().FindMethod(firstField))
      return *c;
  }
  if (type) throw CommandError("no " + *type + " on \"" + PathOf(e) + "\"");
  throw CommandError("no component on \"" + PathOf(e) + "\" has \"" + firstField + "\"");
}

// Takes one name a turn: each name before the last must lead to another object, and the last one
// is read as the value. For "a.b" the first turn follows a and the second returns b.
json Driver::ReadField(Object& start, const std::string& dotted) {
  Object* cur = &start;
  size_t pos = 0;
  std::string walked;
  for (;;) {
    const size_t dot = dotted.find('.', pos);
    const std::string name = dotted.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    // Catches an empty path, "a..b" and a trailing dot as in "a.".
    if (name.empty()) throw CommandError("bad field path \"" + dotted + "\"");
    // A reference to an entity continues on the first of its components that has the name.
    if (auto* e = dynamic_cast<Entity*>(cur)) {
      Object* found = nullptr;
      for (const auto& c : e->components())
        if (c->type().FindField(name) || c->type().FindProperty(name)) {
          found = c.get();
          break;
        }
      if (!found) throw CommandError("no field \"" + name + "\" on entity \"" + PathOf(*e) + "\"");
      cur = found;
    }
    // A name that is not on this component is looked up on its entity's other components
    // (a label's screen rectangle lives on its RectTransform).
    if (auto* c = dynamic_cast<Component*>(cur); c && !c->type().FindField(name) && !c->type().FindProperty(name))
      for (const auto& other : c->entity().components())
        if (other->type().FindField(name) || other->type().FindProperty(name)) {
          cur = other.get();
          break;
        }
    const TypeInfo& t = cur->type();
    const FieldInfo* f = t.FindField(name);
    // A field hides a property of the same name.
    const PropertyInfo* p = f ? nullptr : t.FindProperty(name);
    if (!f && !p) throw CommandError("no field \"" + name + "\" on " + t.name);
    walked += (walked.empty() ? "" : ".") + name;
    if (dot == std::string::npos) return f ? f->write(*cur) : p->get(*cur);
    Object* next = f ? f->follow(*cur) : p->follow(*cur);
    // follow gives null both for an empty reference and for a value that is no reference, hence
    // the wording.
    if (!next) throw CommandError("\"" + walked + "\" is absent or not a reference");
    cur = next;
    pos = dot + 1;
  }
}

// Where an entity is on the screen: an interface element (a canvas too, which spans the
// screen) by its rectangle (its position is already in screen pixels), anything else by the
// main camera's point of its position.
json Driver::EntityInfo(Entity& e) {
  const Transform& t = e.transform();
  // Both start as null and stay so when the hook is missing or has no result, so the keys are
  // present in every answer.
  json screen = nullptr, rect = nullptr;
  if (e.GetComponent<RectTransform>() || e.GetComponent<Canvas>()) {
    if (hooks_.screenRect)
      if (auto r = hooks_.screenRect(e)) rect = {r->min.x, r->min.y, r->max.x, r->max.y};
  } else if (hooks_.worldToScreen) {
    if (auto s = hooks_.worldToScreen(t.position())) screen = Vec(*s);
  }
  return {{"path", PathOf(e)},          {"name", e.name()},
          {"active", e.activeSelf()},   {"activeInHierarchy", e.activeInHierarchy()},
          {"position", Vec(t.position())}, {"screen", screen},
          {"screenRect", rect}};
}

json Driver::Dispatch(const json& cmd) {
  const std::string op = Str(cmd, "op");
  World& world = engine_.world();

  if (op == "frames") {
    if (!cmd.contains("n")) throw CommandError("missing \"n\"");
    const int64_t n = IntNum(cmd["n"], "n", 0, kMaxFrames);
    // Stops early once done_ is set, and n = 0 just reports the current state.
    for (int64_t i = 0; i < n && !done_; ++i) hooks_.runFrame();
    return FrameState();
  }
  if (op == "state") return FrameState();
  if (op == "pointer") {
    const std::string phase = Str(cmd, "phase");
    if (phase != "down" && phase != "move" && phase != "up") throw CommandError("\"phase\" must be down, move or up");
    if (!hooks_.pointer) throw CommandError("no pointer input in this front end");
    // Runs no frame itself, unlike "tap", so a script chooses how many frames pass between the
    // phases.
    hooks_.pointer(phase, Vec2(FloatNum(cmd, "x"), FloatNum(cmd, "y")));
    return json::object();
  }
  if (op == "key") {
    const std::string key = Str(cmd, "key");
    const std::string phase = Str(cmd, "phase");
    if (phase != "down" && phase != "up") throw CommandError("\"phase\" must be down or up");
    if (!hooks_.key) throw CommandError("no keyboard input in this front end");
    hooks_.key(key, phase == "down");
    return json::object();
  }
  if (op == "tap") {
    Entity& e = TargetEntity(cmd);
    if (!hooks_.buttonCentre) throw CommandError("no interface in this front end");
    auto centre = hooks_.buttonCentre(e);
    if (!centre) throw CommandError("\"" + PathOf(e) + "\" is not an active element with a button");
    // Press and release each get a frame, so the answer comes after the click has had a frame to
    // be handled.
    hooks_.pointer("down", *centre);
    hooks_.runFrame();
    hooks_.pointer("up", *centre);
    hooks_.runFrame();
    return {{"frames", 2}};
  }
  if (op == "get") {
    const std::string field = Str(cmd, "field");
    // Only the first name chooses the component; the rest is followed from there. Without a dot,
    // find gives npos and substr takes the whole text.
    const std::string first = field.substr(0, field.find('.'));
    return {{"value", ReadField(TargetObject(cmd, first), field)}};
  }
  if (op == "entity") {
    const std::string path = Str(cmd, "path");
    Entity* e = world.Find(path);
    // A missing entity is an ordinary answer here, so scripts can test for existence without
    // causing an error.
    if (!e) return {{"exists", false}};
    if (hooks_.layout) hooks_.layout();  // commands since the last frame may have moved it
    json info = EntityInfo(*e);
    json comps = json::array();
    for (const auto& c : e->components()) comps.push_back(c->type().name);
    const Transform& t = e->transform();
    const Quat q = t.rotation();
    // The caller gave the path, so it and the name are dropped from the shared description.
    info.erase("path");
    info.erase("name");
    info["exists"] = true;
    info["rotation"] = {q.x, q.y, q.z, q.w};
    info["scale"] = Vec(t.lossyScale());
    info["components"] = comps;
    return info;
  }
  if (op == "find") {
    const std::string type = Str(cmd, "component");
    const TypeInfo* t = TypeRegistry::Get().Find(type);
    if (!t) throw CommandError("unknown component type \"" + type + "\"");
    json list = json::array();
    if (hooks_.layout) hooks_.layout();
    Entity* last = nullptr;
    for (Component* c : world.FindAllOfType(*t)) {
      // Compares with the previous entity only, so it drops repeats that follow one another.
      if (&c->entity() == last) continue;  // one row per entity
      last = &c->entity();
      list.push_back(EntityInfo(*last));
    }
    return {{"entities", list}};
  }
  if (op == "pref" || op == "setpref") {
    const std::string key = Str(cmd, "key");
    const std::string type = Str(cmd, "type");
    PreferenceStore& store = engine_.store();
    if (type != "int" && type != "float" && type != "string") throw CommandError("\"type\" must be int, float or string");
    if (op == "setpref") {
      if (!cmd.contains("value")) throw CommandError("missing \"value\"");
      const json& v = cmd["value"];
      if (type == "int") {
        // The 32-bit bounds make the cast to int exact; a larger number is refused instead of
        // being wrapped.
        store.SetInt(key, int(IntNum(v, "value", INT32_MIN, INT32_MAX)));
      } else if (type == "float") {
        store.SetFloat(key, FloatNum(cmd, "value"));
      } else {
        if (!v.is_string()) throw CommandError("\"value\" must be a string");
        store.SetString(key, v.get<std::string>());
      }
      return json::object();
    }
    // "exists" is about the type as well as the key: a key stored as an int and asked for as a
    // float gives false.
    const auto stored = store.TypeOf(key);
    if (type == "int") {
      const bool exists = stored == ValueType::Int;
      return {{"value", store.GetInt(key, 0)}, {"exists", exists}};
    }
    if (type == "float") return {{"value", store.GetFloat(key, 0.0f)}, {"exists", stored == ValueType::Float}};
    return {{"value", store.GetString(key, "")}, {"exists", stored == ValueType::String}};
  }
  if (op == "call") {
    // "static" needs no target and is looked at first, so "method" is ignored beside it.
    if (auto name = OptStr(cmd, "static")) {
      const auto* fn = StaticCommands::Find(*name);
      if (!fn) throw CommandError("no static operation \"" + *name + "\"");
      (*fn)();
      return json::object();
    }
    const std::string method = Str(cmd, "method");
    Object& target = TargetObject(cmd, method);
    const MethodInfo* m = target.type().FindMethod(method);
    // Still needed after TargetObject, which may have chosen the component by "type" or by a field
    // or property of this name.
    if (!m) throw CommandError("no operation \"" + method + "\" on " + target.type().name);
    m->invoke(target);
    return json::object();
  }
  if (op == "log") {
    const Log& log = engine_.log();
    // Indices run over every line ever written; the log keeps only the newest ones.
    uint64_t since = 0;
    // Whole numbers up to 2^53 are exact even in readers that keep every JSON number as a double.
    if (cmd.contains("since")) since = uint64_t(IntNum(cmd["since"], "since", 0, int64_t(1) << 53));
    const uint64_t from = std::max(since, log.FirstIndex());
    json out = json::array();
    for (uint64_t i = from; i < log.NextIndex(); ++i) out.push_back(log.Lines()[size_t(i - log.FirstIndex())].text);
    return {{"lines", out}, {"from", std::min(from, log.NextIndex())}, {"next", log.NextIndex()}};
  }
  if (op == "ads") {
    const std::string mode = Str(cmd, "mode");
    if (mode != "watch" && mode != "close" && mode != "nofill" && mode != "fail")
      throw CommandError("\"mode\" must be watch, close, nofill or fail");
    if (!hooks_.adsMode) throw CommandError("no ad simulator in this build");
    // The hook returns an empty string on success; any other text becomes the error answer.
    if (std::string err = hooks_.adsMode(mode); !err.empty()) throw CommandError(err);
    return json::object();
  }
  if (op == "app") {
    const std::string ev = Str(cmd, "event");
    if (ev == "pause") engine_.Pause();
    else if (ev == "resume") engine_.Resume();
    else if (ev == "quit") {
      engine_.Quit();
      // Ends DriveLoop before it reads another line, once this command has been answered.
      done_ = true;
    } else throw CommandError("\"event\" must be pause, resume or quit");
    return json::object();
  }
  if (op == "screenshot") {
    const std::string file = Str(cmd, "file");
    // Only a front end that can draw sets this hook, so its absence is told as a missing option.
    if (!hooks_.screenshot) throw CommandError("screenshot needs --window");
    if (std::string err = hooks_.screenshot(file); !err.empty()) throw CommandError(err);
    return json::object();
  }
  throw CommandError("unknown op \"" + op + "\"");
}

}  // namespace mf
