// scripts/install-deps.sh against stand-ins for dpkg-query, apt-get and sudo: a package lock
// held by another program is waited for, up to a bound, instead of failing the build.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

void WriteScript(const fs::path& file, const std::string& body) {
  WriteFile(file, "#!/bin/sh\n" + body);
  chmod(file.c_str(), 0755);
}

// A PATH folder where every package is missing and apt-get finds the lock held for its first
// `lockedCalls` calls.
class FakeApt {
 public:
  explicit FakeApt(int lockedCalls) {
    WriteScript(dir_ / "dpkg-query", "exit 1\n");
    WriteScript(dir_ / "sudo", "exec \"$@\"\n");
    WriteScript(dir_ / "apt-get",
                "n=$(cat \"" + (dir_ / "calls").string() + "\" 2>/dev/null || echo 0)\n"
                "n=$((n + 1)); echo $n > \"" + (dir_ / "calls").string() + "\"\n"
                "if [ $n -le " + std::to_string(lockedCalls) + " ]; then\n"
                "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (apt-get)' >&2\n"
                "  exit 100\n"
                "fi\n"
                "echo \"$@\" >> \"" + (dir_ / "ran").string() + "\"\n");
  }
  // Runs the script; its exit status, output and run time in seconds.
  std::tuple<int, std::string, double> Run(int waitSeconds) {
    const std::string cmd = "PATH=" + dir_.Path().string() + ":$PATH MF_APT_LOCK_WAIT=" + std::to_string(waitSeconds) +
                            " MF_APT_LOCK_RETRY=0.2 bash " + std::string(MF_SOURCE_DIR) +
                            "/scripts/install-deps.sh 2>&1";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, seconds};
  }
  std::string Ran() const { return ReadFile(dir_ / "ran"); }

 private:
  TempDir dir_;
};

TEST(InstallDeps, WaitsForAHeldPackageLock) {
  FakeApt apt(/*lockedCalls=*/3);
  auto [status, out, seconds] = apt.Run(30);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("waiting"), std::string::npos) << out;
  const std::string ran = apt.Ran();
  EXPECT_NE(ran.find("update"), std::string::npos) << ran;
  EXPECT_NE(ran.find("install -y -qq build-essential"), std::string::npos) << ran;
}

TEST(InstallDeps, GivesUpOnALockThatStaysHeld) {
  FakeApt apt(/*lockedCalls=*/1000);
  auto [status, out, seconds] = apt.Run(1);
  EXPECT_NE(status, 0) << out;
  EXPECT_NE(out.find("still held after 1 s"), std::string::npos) << out;
  EXPECT_LT(seconds, 20);
  EXPECT_EQ(apt.Ran(), "");
}

}  // namespace
}  // namespace mf::test
