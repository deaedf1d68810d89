// Runs `mergefront drive` as a child process and talks to it line by line.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mf::test {

extern "C" char** environ;

/// Runs `mergefront ARGS` through the shell (after `prefix`, e.g. an `env` call); its exit
/// status and what it wrote: standard output and standard error unless `redirect` says else.
inline std::pair<int, std::string> RunProgram(const std::string& args, const std::string& prefix = "",
                                              const std::string& redirect = "2>&1") {
  const std::string cmd = prefix + " " + std::string(MF_BINARY_DIR) + "/mergefront " + args + " " + redirect;
  std::FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

/// The game's designer data copied to `to`, with Level001 cut off in the middle.
inline void CopyAssetsBreakingLevel001(const std::filesystem::path& to) {
  std::filesystem::copy(std::string(MF_SOURCE_DIR) + "/assets", to, std::filesystem::copy_options::recursive);
  std::ofstream(to / "scenes" / "Level001.json", std::ios::trunc) << "{\"entities\": [";
}

class DriverProcess {
 public:
  explicit DriverProcess(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string exe = std::string(MF_BINARY_DIR) + "/mergefront";
    std::vector<char*> argv{exe.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~DriverProcess() { Finish(); }

  [[nodiscard]] bool running() const { return pid_ > 0; }

  /// Sends one line, byte for byte (NULs included), without waiting for an answer.
  void Send(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), to_);
    std::fputc('\n', to_);
    std::fflush(to_);
  }
  /// The next answer line, parsed (null on end of output).
  nlohmann::json Read() {
    std::string answer;
    int c;
    while ((c = std::fgetc(from_)) != EOF && c != '\n') answer.push_back(char(c));
    if (answer.empty()) return nullptr;
    return nlohmann::json::parse(answer);
  }
  /// Sends one line and returns the parsed answer line (null on end of output).
  nlohmann::json Ask(const std::string& line) {
    Send(line);
    return Read();
  }
  nlohmann::json Ask(const nlohmann::json& cmd) { return Ask(cmd.dump()); }
  /// Asks `cmd` and expects an `ok` answer; a failure names the command and the answer.
  nlohmann::json AskOk(const nlohmann::json& cmd) {
    nlohmann::json a = Ask(cmd);
    EXPECT_TRUE(a.is_object() && a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  }

  /// Closes the input (the game quits as a player would) and waits; the exit status.
  int Finish() {
    if (pid_ <= 0) return -1;
    if (to_) std::fclose(to_);
    to_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    if (from_) std::fclose(from_);
    from_ = nullptr;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

}  // namespace mf::test
