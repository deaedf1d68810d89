/*
 * Gives the loader tests their sample component and config types and the fixture that runs an
 * engine on them. The MF_TYPE blocks tie JSON field names to members and add the rules that broken
 * files are tested against. Marker and Probe append to one shared event list from Awake and
 * OnEnable, so tests can see which hooks ran and in what order. A test writes its files into the
 * temp folder made by SetUp, calls Start, then reads db(), world() or ErrorLines().
 */
#include "tests/platform/data/DataTestTypes.h"

#include "platform/core/Reflect.h"

namespace mf::test {

// One list for the whole process, built on the first call, so it carries over between tests unless
// SetUp clears it.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

void Marker::Awake() { Events().push_back("Awake " + entity().Path() + " value=" + std::to_string(value)); }
void Marker::OnEnable() { Events().push_back("OnEnable " + entity().Path()); }

// Compares neighbours only: [3, 1] fails at i = 1, equal costs pass, and a list of zero or one
// entry never enters the loop.
std::string Tuning::Validate() const {
  for (size_t i = 1; i < costs.size(); ++i)
    if (costs[i] < costs[i - 1]) return "costs must not fall";
  return {};
}

// Records what it saw when created: every field and reference must already be set.
void Probe::Awake() {
  Events().push_back("Awake " + entity().Path() + " count=" + std::to_string(count) +
                     " marker=" + (marker ? std::to_string(marker->value) : "none") +
                     " cap=" + (tuning ? std::to_string(tuning->cap) : "none"));
}
void Probe::OnEnable() { Events().push_back("OnEnable " + entity().Path()); }

MF_TYPE(Marker, Component) { t.Field("value", &Marker::value); }

MF_TYPE(Tuning, ConfigAsset) {
  t.Field("costs", &Tuning::costs).NonEmpty();
  t.Field("cap", &Tuning::cap);
}

MF_TYPE(ProbeBase, Component) { t.Field("baseValue", &ProbeBase::baseValue); }

MF_TYPE(Probe, ProbeBase) {
  EnumNames<Mood>::names = {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
  t.Field("count", &Probe::count);
  t.Field("speed", &Probe::speed);
  t.Field("label", &Probe::label);
  t.Field("flag", &Probe::flag);
  t.Field("offset", &Probe::offset);
  t.Field("tint", &Probe::tint);
  t.Field("mood", &Probe::mood);
  t.Field("ids", &Probe::ids);
  t.Field("target", &Probe::target);
  t.Field("marker", &Probe::marker);
  t.Field("tuning", &Probe::tuning);
  t.Field("prefab", &Probe::prefab);
  t.Field("goal", &Probe::goal);
  t.Check("goal", "a positive goal", [](const Probe& p) { return p.goal > 0; });
}

MF_TYPE(Wave, Component) { t.Field("weights", &Wave::weights).NonEmpty(); }

MF_TYPE(Door, Component) { t.Field("nextScene", &Door::nextScene).SceneName(); }

MF_TYPE(Exit, Component) {
  t.Field("nextScene", &Exit::nextScene).OtherSceneName();
  t.Field("delay", &Exit::delay).Required();
}

MF_TYPE(Priced, Component) {
  t.Field("costs", &Priced::costs);
  t.Check("costs", "a Tuning asset", [](const Priced& p) { return bool(p.costs); });
}

MF_TYPE(Limits, ConfigAsset) {
  t.Field("steps", &Limits::steps);
  // Stops at the first step over 9 and names its index, counted from 0: [1, 12] gives "step 1 is
  // 12". An empty result means the rule holds.
  t.Rule("steps", [](const Limits& l) -> std::string {
    for (size_t i = 0; i < l.steps.size(); ++i)
      if (l.steps[i] > 9) return "steps of at most 9; step " + std::to_string(i) + " is " + std::to_string(l.steps[i]);
    return "";
  });
}

void DataTest::SetUp() {
  Events().clear();
  std::string pattern = (std::filesystem::temp_directory_path() / "mf-data-XXXXXX").string();
  // mkdtemp replaces the six X in place with a unique suffix, so `pattern` must be writable and
  // root_ is set from it only afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  assets_ = root_ / "assets";
  for (const char* dir : {"scenes", "templates", "config"}) std::filesystem::create_directories(assets_ / dir);
}

void DataTest::TearDown() {
  // The engine goes first, since it was given folders under root_. The error_code overload keeps a
  // failed removal from throwing.
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void DataTest::Write(const std::string& rel, const std::string& text) {
  std::filesystem::create_directories((assets_ / rel).parent_path());
  std::ofstream(assets_ / rel, std::ios::binary) << text;
}

void DataTest::WriteBasics() {
  Write("scenes/Level002.json", R"({"entities": []})");
  Write("config/Costs.json", R"({"type": "Tuning", "costs": [1, 2, 3], "cap": 10})");
  Write("templates/Enemy.json", R"({
    "name": "Enemy",
    "components": [{"type": "Probe", "count": 4, "target": {"entity": "Enemy/Body/Gun"},
                    "marker": {"entity": "Enemy/Body"}, "tuning": {"asset": "Costs"}}],
    "children": [{"name": "Body", "components": [{"type": "Marker", "value": 2}],
                  "children": [{"name": "Gun"}]}]
  })");
}

Engine& DataTest::Start() {
  EngineConfig cfg;
  cfg.dataDir = root_ / "data";
  cfg.assetsDir = assets_;
  cfg.seed = 1;
  engine_.reset();  // one engine at a time
  engine_ = std::make_unique<Engine>(cfg);
  return *engine_;
}

std::vector<std::string> DataTest::ErrorLines() const {
  std::vector<std::string> out;
  for (const LogLine& l : engine_->log().Lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

}  // namespace mf::test
