/*
 * Redraws a single text line by returning to its start, skips draws that would change nothing, and
 * ends the line with one newline.
 */
#include "app/ReportProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace mf {

ReportProgressBar::ReportProgressBar(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

ReportProgressBar ReportProgressBar::ForTerminal() { return ReportProgressBar(stderr, isatty(fileno(stderr)) == 1); }

ReportProgressBar::~ReportProgressBar() { Finish(); }

void ReportProgressBar::Show(double fraction, const std::string& scene) {
  if (!enabled_) return;
  const int cells = int(std::clamp(fraction, 0.0, 1.0) * kWidth * 4);  // quarter cells: it moves often enough
  // 0.5 gives 80 quarters and 20 '#'; 0.51 gives 81, still 20 '#', but the percentage moves on.
  if (cells == drawn_ && scene == scene_) return;
  drawn_ = cells;
  scene_ = scene;
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < cells / 4 ? '#' : '.';
  bar[kWidth] = '\0';
  std::fprintf(out_, "\r[%s] %3d%% %s ", bar, int(std::clamp(fraction, 0.0, 1.0) * 100), scene.c_str());
  std::fflush(out_);
}

void ReportProgressBar::Finish() {
  if (!enabled_ || drawn_ < 0) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  // Back to undrawn, so that the destructor after an explicit call adds no second newline.
  drawn_ = -1;
}

}  // namespace mf
