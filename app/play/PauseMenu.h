// The small menu the window draws over the paused game: resume, settings and quit, and a
// settings page with the sound, vibration and focus-pause switches. Only the choices and
// their drawing live here; the front end carries them out, so the menu runs headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/window/RenderFrame.h"
#include "game/core/SaveManager.h"
#include "platform/math/Math.h"

namespace mf {

class PreferenceStore;

class PauseMenu {
 public:
  /// Stored int: non-zero (the default) pauses the game while the window has no focus.
  static constexpr const char* kFocusPauseKey = SaveManager::Keys::PauseOnFocusLoss.key;
  [[nodiscard]] static bool FocusPause(const PreferenceStore& store);

  enum class Page { Main, Settings };
  enum class Action { None, Resume, Quit, ToggleSound, ToggleVibration, ToggleFocusPause };
  /// What the settings page shows as switched on.
  struct Switches {
    bool sound = true;
    bool vibration = true;
    bool focusPause = true;
  };
  /// The current language's text for a key, or the fall-back.
  using Translate = std::function<std::string(const std::string& key, const std::string& fallback)>;

  [[nodiscard]] bool showing() const { return showing_; }
  [[nodiscard]] Page page() const { return page_; }

  /// Shows the main page.
  void Open();
  void Close();
  /// Esc: back from the settings page, else opens or closes the menu. Resume when it closed.
  Action Escape();
  /// The pointer went down at `p` (drawable pixels, origin bottom left) in a `w` × `h` window.
  void PointerDown(Vec2 p, float w, float h);
  /// The pointer came up at `p`: the action of the button it went down on and is still over.
  /// Page changes happen here and answer None.
  Action PointerUp(Vec2 p, float w, float h);

  /// The veil, the panel and its buttons for a `w` × `h` window; the held button darker.
  [[nodiscard]] gfx::UiLayer Layer(float w, float h, const Switches& switches, const Translate& translate) const;

 private:
  enum class Move { Stay, ToSettings, ToMain };
  struct Entry {
    const char* key;
    const char* fallback;
    Action action;
    Move move = Move::Stay;
    int switchIndex = -1;  // which of the Switches it shows: sound 0, vibration 1, focus pause 2
  };
  [[nodiscard]] std::vector<Entry> Entries() const;
  /// The button of entry `index`; the title sits above the first.
  [[nodiscard]] static gfx::UiRect ButtonRect(size_t index, size_t count, float w, float h);
  [[nodiscard]] int EntryAt(Vec2 p, float w, float h) const;

  bool showing_ = false;
  Page page_ = Page::Main;
  int held_ = -1;  // the entry the pointer went down on
};

}  // namespace mf
