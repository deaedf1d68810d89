// The driver end to end on a small test scene: the real program, started on a temp data
// folder, asked one line at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/app/DriverProcess.h"

namespace mf::test {

using nlohmann::json;

inline std::string DriverTestAssets() { return std::string(MF_SOURCE_DIR) + "/tests/app/assets"; }

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mf-driver-XXXXXX";
    dir_ = mkdtemp(tmpl);
    driver_ = std::make_unique<DriverProcess>(std::vector<std::string>{
        "drive", "--data-dir", dir_.string(), "--assets", DriverTestAssets(),
        "--scene", "DriverTest", "--seed", "5"});
    ASSERT_TRUE(driver_->running());
  }
  void TearDown() override {
    driver_.reset();
    std::filesystem::remove_all(dir_);
  }
  json Ask(const json& cmd) {
    json a = driver_->Ask(cmd);
    EXPECT_TRUE(a.is_object()) << cmd.dump();
    return a;
  }
  json Ok(const json& cmd) {
    json a = Ask(cmd);
    EXPECT_EQ(a.value("ok", false), true) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  std::filesystem::path dir_;
  std::unique_ptr<DriverProcess> driver_;
};

}  // namespace mf::test
