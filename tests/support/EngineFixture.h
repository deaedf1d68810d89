// An engine on a temp data folder, run frame by frame on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf::test {

// Gives each test its own engine and folder. A derived fixture that overrides SetUp must call this
// one first, because the accessors dereference engine_.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mf-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template must be a writable array.
    dir_ = mkdtemp(tmpl);
    EngineConfig cfg;
    cfg.dataDir = dir_;
    cfg.assetsDir = dir_ / "assets";
    cfg.seed = 7;
    engine_ = std::make_unique<Engine>(cfg);
    SetAssertMode(AssertMode::Throw);
  }
  void TearDown() override {
    // The engine is destroyed while its data folder still exists.
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60.0);
  }
  World& world() { return engine_->world(); }
  Time& time() { return engine_->time(); }
  Log& log() { return engine_->log(); }

  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace mf::test
