// Small component and config types for the loader's tests, and a fixture that writes a temp
// assets folder and starts an engine on it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ConfigAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"

namespace mf::test {

enum class Mood { Calm, Angry };

/// Lifecycle calls of the test components, in the order they ran.
std::vector<std::string>& Events();

class Marker : public Component {
 public:
  int value = 0;
  void Awake() override;
  void OnEnable() override;
};

class Tuning : public ConfigAsset {
 public:
  std::vector<int> costs;
  int cap = 0;
  std::string Validate() const override;
};

class ProbeBase : public Component {
 public:
  int baseValue = 0;
};

class Probe : public ProbeBase {
 public:
  int count = 0;
  float speed = 0;  // world units per second
  std::string label;
  bool flag = false;
  Vec3 offset{0, 0, 0};
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> ids;
  Ref<Entity> target;
  Ref<Marker> marker;
  Ref<Tuning> tuning;
  Ref<Entity> prefab;
  int goal = 1;  // must be positive
  void Awake() override;
  void OnEnable() override;
};

/// A list the game reads unguarded.
class Wave : public Component {
 public:
  std::vector<float> weights;
};

/// A stored scene name.
class Door : public Component {
 public:
  std::string nextScene;
};

/// A way on to another scene, with a delay that has no default a designer would keep.
class Exit : public Component {
 public:
  std::string nextScene;
  float delay = -1;  // seconds; must be written
};

/// A component that needs its cost table.
class Priced : public Component {
 public:
  Ref<Tuning> costs;
};

/// A config asset with a rule that names its cause.
class Limits : public ConfigAsset {
 public:
  std::vector<int> steps;
};

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Writes `text` to `rel` under the assets folder (before Start()).
  void Write(const std::string& rel, const std::string& text);
  /// The files most tests share: scene Level002, config Costs, template Enemy.
  void WriteBasics();
  Engine& Start();
  AssetDatabase& db() { return *engine_->Find<AssetDatabase>(); }
  World& world() { return engine_->world(); }
  [[nodiscard]] std::vector<std::string> ErrorLines() const;

  std::filesystem::path root_, assets_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace mf::test
