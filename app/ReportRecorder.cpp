/*
 * Turns the autoplayer's callbacks into one series per level. Decided learns the roster if it is
 * not known yet, then reads the game's current state into a sample; that sample updates the
 * highest kind and the bar even when it is not due to be kept. Kinds are stored as places in the
 * roster, not as ids.
 */
#include "app/ReportRecorder.h"

#include <algorithm>

#include "app/ReportProgressBar.h"
#include "game/state/LevelProgressCanvas.h"
#include "game/core/SaveManager.h"
#include "game/units/PlayerSpotManager.h"
#include "platform/core/Entity.h"

namespace mf {

ReportRecorder::ReportRecorder(double sampleSeconds, int levels, ReportProgressBar* bar)
    : sampleSeconds_(sampleSeconds), runLevels_(levels), bar_(bar) {}

void ReportRecorder::LearnKinds() {
  const PlayerSpotManager* slots = PlayerSpotManager::instance.get();
  // Tried again until a roster with entries is found, then kept for the whole run; samples taken
  // before that have no kinds.
  if (!kindNames_.empty() || !slots || !slots->allPlayers) return;
  for (const Ref<Entity>& t : slots->allPlayers->objs) {
    kindIds_.push_back(PlayerSpotManager::KindOf(t.get()));
    kindNames_.push_back(t ? t->name() : "kind " + std::to_string(kindIds_.back()));
  }
}

int ReportRecorder::RosterPlace(int id) const {
  for (size_t i = 0; i < kindIds_.size(); ++i)
    if (kindIds_[i] == id) return int(i);
  return -1;
}

ReportSample ReportRecorder::Sample(double seconds) const {
  ReportSample s;
  s.seconds = seconds;
  s.gold = SaveManager::Gold();
  s.progress = SaveManager::CurrentStageProgress();
  s.goal = LevelProgressCanvas::instance ? LevelProgressCanvas::instance->progressRequiredAmount : 0;
  s.kinds.assign(kindNames_.size(), 0);
  if (const PlayerSpotManager* slots = PlayerSpotManager::instance.get())
    for (const Ref<PlayerSpot>& spot : slots->playerSpots) {
      // An empty spot, or a unit whose kind is not in the roster, gives -1 and is not counted.
      const int place = spot && spot->occupant ? RosterPlace(PlayerSpotManager::KindOf(spot->occupant.get())) : -1;
      if (place >= 0) ++s.kinds[size_t(place)];
    }
  return s;
}

void ReportRecorder::Decided(int index, const AutoplayLevel& level, double seconds) {
  if (index < 0) return;
  LearnKinds();
  while (int(levels_.size()) <= index) levels_.emplace_back();
  ReportLevelSeries& series = levels_[size_t(index)];
  if (series.scene.empty()) series.scene = level.scene;
  // Past the win the level only waits for its panel; its series ends at the win.
  const bool over = level.won && !series.samples.empty() && series.samples.back().progress >= series.samples.back().goal;
  // A win whose last kept sample is still below the goal gets past this, so that the winning state
  // is sampled too.
  if (over) return;
  ReportSample s = Sample(seconds);
  for (size_t k = 0; k < s.kinds.size(); ++k)
    if (s.kinds[k] > 0) series.highestKind = std::max(series.highestKind, int(k));
  // Index 2 with progress 30 of 40 in a run of 10 levels shows (2 + 0.75) / 10 = 0.275. A goal of
  // 0 would divide by zero.
  if (bar_ && s.goal > 0)
    bar_->Show((index + std::min(1.0, double(s.progress) / s.goal)) / runLevels_, level.scene);
  const bool due = series.samples.empty() || seconds - series.samples.back().seconds >= sampleSeconds_ || level.won;
  if (due) series.samples.push_back(std::move(s));
}

}  // namespace mf
