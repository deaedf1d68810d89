// Faults already known and being fixed elsewhere. While one is still in the build, inputs that
// would reach it are skipped, so the fuzzer goes on looking for other faults instead of finding
// the same one again. Probe() tries each fault once at start-up on a scratch folder; a guard
// switches itself off as soon as its fault is gone, and from then on the fuzzer covers that
// ground again. When a fault is fixed, move its input from fuzz/pending/ into
// fuzz/regressions/ and delete its guard here.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"
#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"

namespace mf::fuzz::pending {

struct Guards {
  bool numberTooLarge = false;   // a JSON number beyond a double aborts the loader
  bool storedBootLevel = false;  // a stored LevelToLoad of "Boot" reloads the boot scene every frame
};

inline Guards& Active() {
  static Guards guards;
  return guards;
}

/// Switches on the guard of each fault still in the build. MF_FUZZ_NO_GUARDS=1 leaves them all
/// off, to see a pending input still fail.
inline void Probe() {
  namespace fs = std::filesystem;
  Guards& g = Active();
  if (std::getenv("MF_FUZZ_NO_GUARDS")) return;
  const fs::path dir = ScratchDir("probe");
  {
    fs::create_directories(dir / "assets/config");
    WriteBytes(dir / "assets/config/Probe.json", R"({"type": "FloatList", "values": [2e308]})");
    Log log;
    Time time;
    World world(log, time);
    AssetDatabase db(dir / "assets", log, world);
    try {
      (void)db.CheckAll();
    } catch (const std::exception&) {
      g.numberTooLarge = true;
    }
  }
  SessionOptions options;
  options.dataDir = dir / "data";
  options.seed = 1;
  options.echoLog = false;
  {
    Session session(options);
    session.Start();
    session.engine().store().SetString("LevelToLoad", "Boot");
  }
  {
    Session session(options);
    session.Start();
    for (int i = 0; i < 3; ++i) session.RunFrame();
    g.storedBootLevel = session.engine().world().sceneName() != "Level001";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::fprintf(stderr, "fuzz: pending-fault guards: number-too-large=%d stored-boot-level=%d\n", g.numberTooLarge,
               g.storedBootLevel);
}

/// True when a designer file would reach a pending fault (nlohmann's out-of-range number).
inline bool DataHitsPendingFault(std::string_view text) {
  if (!Active().numberTooLarge) return false;
  try {
    (void)nlohmann::json::parse(text);
  } catch (const nlohmann::json::out_of_range&) {
    return true;
  } catch (const std::exception&) {
  }
  return false;
}

/// True when a driver line would reach a pending fault (storing "Boot" as the level to load).
inline bool DriverLineHitsPendingFault(std::string_view line) {
  if (!Active().storedBootLevel) return false;
  const nlohmann::json cmd = nlohmann::json::parse(line, nullptr, false);
  return cmd.is_object() && cmd.value("op", nlohmann::json()) == "setpref" &&
         cmd.value("key", nlohmann::json()) == "LevelToLoad" && cmd.value("value", nlohmann::json()) == "Boot";
}

}  // namespace mf::fuzz::pending
