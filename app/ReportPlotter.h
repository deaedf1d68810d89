// Runs gnuplot on a script as a child process (posix_spawnp with an argument vector, no
// shell), its output and errors going to a log file beside the script.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mf {

class ReportPlotter {
 public:
  /// `program` is looked up on PATH.
  explicit ReportPlotter(std::string program = "gnuplot") : program_(std::move(program)) {}

  /// Runs the program on `script`, writing its output to `log`; "" when it ran and exited 0,
  /// otherwise what went wrong, for the user.
  [[nodiscard]] std::string Run(const std::filesystem::path& script, const std::filesystem::path& log) const {
    return Spawn({script.string()}, log);
  }
  /// Whether the program is there and runs (its version query); "" or the error. Asked before
  /// a long run so that a missing gnuplot is said at once.
  [[nodiscard]] std::string Check(const std::filesystem::path& log) const { return Spawn({"--version"}, log); }

 private:
  [[nodiscard]] std::string Spawn(std::vector<std::string> args, const std::filesystem::path& log) const;

  std::string program_;
};

}  // namespace mf
