// A one-line progress bar on standard error while the report's run plays, drawn only when
// standard error is a terminal (a log file gets no carriage returns).
#pragma once

#include <cstdio>
#include <string>

namespace mf {

class ReportProgressBar {
 public:
  /// Draws on `out` when `enabled`; ForTerminal() enables it for a terminal only.
  ReportProgressBar(std::FILE* out, bool enabled);
  static ReportProgressBar ForTerminal();
  ~ReportProgressBar();

  /// The run is `fraction` (0..1) done, now playing `scene`. Redraws only on a visible change.
  void Show(double fraction, const std::string& scene);
  /// Ends the bar's line.
  void Finish();
  [[nodiscard]] bool enabled() const { return enabled_; }

 private:
  static constexpr int kWidth = 40;
  std::FILE* out_;
  bool enabled_;
  int drawn_ = -1;  // cells filled at the last draw
  std::string scene_;
};

}  // namespace mf
