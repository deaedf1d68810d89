/*
 * Counts standing freezes per hold and in total, and switches the time scale at the edges of the
 * total. Named holds are handles too, so both ways of freezing meet in Add and Drop.
 */
#include "platform/core/TimeFreeze.h"

namespace mf {

void TimeFreeze::Handle::Release() {
  TimeFreeze* f = freeze_;
  // Let go first, so a repeated release drops nothing twice.
  freeze_ = nullptr;
  if (f && f->session_ == session_) f->Drop(hold_);
}

int TimeFreeze::Index(Hold hold) {
  switch (hold) {
    case kWinPanel: return 0;
    case kRewardPanel: return 1;
    case kRewardedVideo: return 2;
    case kAppHidden: return 3;
  }
  return 0;
}

TimeFreeze::Handle TimeFreeze::Freeze(Hold why) {
  Add(why);
  return Handle(this, why, session_);
}

void TimeFreeze::Take(Hold hold) {
  Handle& named = named_[Index(hold)];
  if (!named.Held()) named = Freeze(hold);
}

void TimeFreeze::Release(Hold hold) { named_[Index(hold)].Release(); }

bool TimeFreeze::Request(float scale) {
  if (Frozen()) {
    kept_ = scale;
    return false;
  }
  time_.SetTimeScale(scale);
  return true;
}

void TimeFreeze::Clear() {
  ++session_;  // before the named handles go, so they drop nothing
  for (Handle& h : named_) h.Release();
  counts_ = {};
  total_ = 0;
  kept_ = time_.timeScale;
}

void TimeFreeze::Add(Hold hold) {
  // Must be read before the scale goes to 0 below; a second freeze would otherwise keep 0.
  if (total_ == 0) kept_ = time_.timeScale;  // what the game ran at, unless a writer asks otherwise
  ++counts_[Index(hold)];
  ++total_;
  time_.SetTimeScale(0);
}

void TimeFreeze::Drop(Hold hold) {
  uint16_t& count = counts_[Index(hold)];
  if (count == 0 || total_ == 0) return;
  --count;
  if (--total_ != 0) return;
  // The total is already 0 here, so a Request made by an onThawed listener applies at once.
  time_.SetTimeScale(kept_);
  onThawed.Raise();
}

}  // namespace mf
