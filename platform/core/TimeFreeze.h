// Who holds the game frozen, and the one writer of the time scale. The win panel, the
// level-reward panel (from its opening until the base-upgrade panel it leads to closes), a
// rewarded video on screen and the app-events SDK's own screens (while it hides the game) each
// hold a freeze. While any freeze stands the time scale stays 0 whatever another writer asks,
// and nothing may clear the speed-up's `disabled`: such a wish is kept instead, and the last
// one is applied when the last freeze is released. So a freeze's owner only takes and releases
// it; what the game runs at afterwards is what its writers last asked for.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Time.h"

namespace mf {

class TimeFreeze {
 public:
  enum Hold : uint8_t { kWinPanel = 1, kRewardPanel = 2, kRewardedVideo = 4, kAppHidden = 8 };

  /// One freeze, held until released or destroyed (so a component that goes also lets go).
  class Handle {
   public:
    Handle() = default;
    Handle(Handle&& o) noexcept : freeze_(o.freeze_), hold_(o.hold_), session_(o.session_) { o.freeze_ = nullptr; }
    Handle& operator=(Handle&& o) noexcept {
      if (this != &o) {
        Release();
        freeze_ = o.freeze_;
        hold_ = o.hold_;
        session_ = o.session_;
        o.freeze_ = nullptr;
      }
      return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Release(); }

    /// Lets go; the last freeze released applies the scale and the changes kept meanwhile.
    void Release();
    [[nodiscard]] bool Held() const { return freeze_ != nullptr; }

   private:
    friend class TimeFreeze;
    Handle(TimeFreeze* f, Hold hold, uint32_t session) : freeze_(f), hold_(hold), session_(session) {}
    TimeFreeze* freeze_ = nullptr;
    Hold hold_ = kWinPanel;
    uint32_t session_ = 0;
  };

  explicit TimeFreeze(Time& time) : time_(time) {}
  TimeFreeze(const TimeFreeze&) = delete;
  TimeFreeze& operator=(const TimeFreeze&) = delete;

  /// Freezes the game (time scale 0) until the handle is released.
  [[nodiscard]] Handle Freeze(Hold why);

  /// The same by name, for a holder that is no object of its own: one freeze per name,
  /// taken at most once, released by `Release`.
  void Take(Hold hold);
  void Release(Hold hold);

  [[nodiscard]] bool Frozen() const { return total_ != 0; }
  [[nodiscard]] bool Holds(Hold hold) const { return counts_[Index(hold)] != 0; }

  /// A writer's wish for the time scale: applied now when nothing holds the game, else kept
  /// (the scale stays 0) and the answer is false.
  bool Request(float scale);

  /// Raised after the last freeze is released and the kept scale applied: the owners of kept
  /// changes (the speed-up's `disabled`) apply theirs.
  Event<> onThawed;

  /// Every freeze dropped, nothing kept (a new engine session; scene loads leave freezes to
  /// their owners). Handles from before let go of nothing.
  void Clear();

 private:
  static int Index(Hold hold);
  void Add(Hold hold);
  void Drop(Hold hold);

  Time& time_;
  std::array<uint16_t, 4> counts_{};
  uint32_t total_ = 0;
  uint32_t session_ = 1;
  float kept_ = 1;  // applied when the last freeze goes: the scale before, or the last wish since
  std::array<Handle, 4> named_;
};

}  // namespace mf
