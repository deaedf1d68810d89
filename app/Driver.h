// The automation driver: one JSON command per line in, one JSON answer per line out.
// It drives the real game; only `frames` and `tap` advance time. A bad line gets an error
// answer and the game goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

namespace mf {

class Engine;
class Entity;
class Object;

/// What the driver asks of the front end it runs in (headless or window).
struct DriverHooks {
  std::function<void()> runFrame;                                   // one frame, 1/60 s of real time
  std::function<void(const std::string& phase, Vec2 screen)> pointer;  // takes effect next frame
  std::function<void(const std::string& key, bool down)> key;
  std::function<std::optional<Vec2>(Entity&)> buttonCentre;          // screen centre of a UI element with a button
  std::function<void()> layout;                                      // brings the interface's layout up to date
  std::function<std::optional<Rect>(Entity&)> screenRect;            // an element's rectangle, from the last layout
  std::function<std::optional<Vec3>(const Vec3& world)> worldToScreen;  // main camera
  std::function<std::string(const std::string& mode)> adsMode;      // "" when accepted, else the error
  std::function<std::string(const std::string& file)> screenshot;   // "" when written, else the error
};

class Driver {
 public:
  /// Frames one command (or `sim --frames`) may ask for: about 46 hours of game.
  static constexpr int64_t kMaxFrames = 10'000'000;

  Driver(Engine& engine, DriverHooks hooks);

  /// True for the lines that get no answer: empty, only blanks (space, tab, CR), or a
  /// comment whose first non-blank character is '#'.
  static bool IsSilent(const std::string& line);
  /// Answers one command line (without its newline); `ok`, when given, tells whether the
  /// answer was a success.
  std::string Handle(const std::string& line, bool* ok = nullptr);
  /// True once `quit` was asked for.
  [[nodiscard]] bool done() const { return done_; }

  /// The driver's path of an entity: names from its root, "#N" where an earlier sibling
  /// shares the name.
  static std::string PathOf(const Entity& e);

 private:
  nlohmann::json Dispatch(const nlohmann::json& cmd);
  nlohmann::json FrameState() const;
  Entity& TargetEntity(const nlohmann::json& cmd);
  Object& TargetObject(const nlohmann::json& cmd, const std::string& firstField);
  nlohmann::json ReadField(Object& start, const std::string& dotted);
  nlohmann::json EntityInfo(Entity& e);

  Engine& engine_;
  DriverHooks hooks_;
  bool done_ = false;
};

}  // namespace mf
