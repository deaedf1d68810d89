/*
 * Keeps a pause menu of two pages and turns it into a list of UI items. Entries describes the
 * current page, and hit testing, the reaction to a release and the drawing all use it together
 * with ButtonRect, so the buttons seen are the buttons that react. A press is kept in held_ and
 * counts only if the release lands on the same entry. The menu itself changes only its page and
 * whether it shows; the resulting Action goes back to the caller, which also passes the state of
 * the switches into Layer.
 */
#include "app/play/PauseMenu.h"

#include <algorithm>
#include <utility>

#include "platform/store/PreferenceStore.h"

namespace mf {
namespace {

constexpr float kReferenceHeight = 960;  // window pixels the sizes below are given for
const Color kVeil{0, 0, 0, 0.6f};
const Color kPanel{0.17f, 0.23f, 0.33f, 0.97f};
const Color kButton{0.24f, 0.33f, 0.47f, 1};
const Color kResume{0.24f, 0.70f, 0.29f, 1};
const Color kQuit{0.78f, 0.30f, 0.28f, 1};
const Color kOn{0.24f, 0.70f, 0.29f, 1};
const Color kOff{0.55f, 0.55f, 0.58f, 1};

// A window 960 pixels high gives 1 and one of 480 gives 0.5; below 384 the floor of 0.4 holds.
float Scale(float h) { return std::max(0.4f, h / kReferenceHeight); }

bool Inside(const gfx::UiRect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

}  // namespace

bool PauseMenu::FocusPause(const PreferenceStore& store) { return store.GetInt(kFocusPauseKey, SaveManager::Keys::PauseOnFocusLoss.def) != 0; }

void PauseMenu::Open() {
  showing_ = true;
  page_ = Page::Main;
  held_ = -1;
}

void PauseMenu::Close() {
  showing_ = false;
  page_ = Page::Main;
  held_ = -1;
}

PauseMenu::Action PauseMenu::Escape() {
  if (!showing_) {
    Open();
    return Action::None;
  }
  if (page_ == Page::Settings) {
    page_ = Page::Main;
    // The held index belongs to the page being left; if it were kept, a release could match
    // another entry at the same place on the new page.
    held_ = -1;
    return Action::None;
  }
  Close();
  return Action::Resume;
}

std::vector<PauseMenu::Entry> PauseMenu::Entries() const {
  if (page_ == Page::Main)
    return {{"pause.resume", "Resume", Action::Resume},
            {"pause.settings", "Options", Action::None, Move::ToSettings},
            {"pause.quit", "Quit", Action::Quit}};
  // The last number is the entry's index into `values` in Layer, so both orders must change
  // together.
  return {{"pause.sound", "Sound", Action::ToggleSound, Move::Stay, 0},
          {"pause.vibration", "Vibration (controller)", Action::ToggleVibration, Move::Stay, 1},
          {"pause.focus", "Pause when away", Action::ToggleFocusPause, Move::Stay, 2},
          {"pause.back", "Back", Action::None, Move::ToMain}};
}

// Entry 0 is the topmost, with y growing upward. For h = 960 and three entries the stack is 3 * 64
// + 2 * 18 = 228 high, its top lies at 480 + 114 - 30 = 564, and the buttons start at y = 500, 418
// and 336. `count` must be at least 1, since count - 1 is unsigned.
gfx::UiRect PauseMenu::ButtonRect(size_t index, size_t count, float w, float h) {
  const float s = Scale(h);
  const float bw = std::min(w * 0.8f, 380 * s), bh = 64 * s, gap = 18 * s;
  const float stack = float(count) * bh + float(count - 1) * gap;
  const float top = h * 0.5f + stack * 0.5f - 30 * s;  // leaves the title room above
  return {(w - bw) * 0.5f, top - float(index + 1) * bh - float(index) * gap, bw, bh};
}

int PauseMenu::EntryAt(Vec2 p, float w, float h) const {
  const size_t count = Entries().size();
  for (size_t i = 0; i < count; ++i)
    if (Inside(ButtonRect(i, count, w, h), p)) return int(i);
  return -1;
}

void PauseMenu::PointerDown(Vec2 p, float w, float h) { held_ = showing_ ? EntryAt(p, w, h) : -1; }

PauseMenu::Action PauseMenu::PointerUp(Vec2 p, float w, float h) {
  // Cleared before any return, so a press is used up by its first release, wherever that lands.
  const int held = std::exchange(held_, -1);
  if (!showing_ || held < 0 || EntryAt(p, w, h) != held) return Action::None;
  // Looked up before page_ changes, because the index refers to the page that was pressed.
  const Entry entry = Entries()[size_t(held)];
  if (entry.move == Move::ToSettings) page_ = Page::Settings;
  if (entry.move == Move::ToMain) page_ = Page::Main;
  // The switches and page moves leave the menu open; only these two actions end it.
  if (entry.action == Action::Resume || entry.action == Action::Quit) Close();
  return entry.action;
}

gfx::UiLayer PauseMenu::Layer(float w, float h, const Switches& switches, const Translate& translate) const {
  gfx::UiLayer layer;
  if (!showing_) return layer;
  const auto text = [&](const char* key, const char* fallback) {
    return translate ? translate(key, fallback) : std::string(fallback);
  };
  const float s = Scale(h);
  const std::vector<Entry> entries = Entries();
  const gfx::UiRect first = ButtonRect(0, entries.size(), w, h);
  const gfx::UiRect last = ButtonRect(entries.size() - 1, entries.size(), w, h);
  const float pad = 28 * s, titleHeight = 80 * s;
  // The last button is the lowest, so the panel starts below it and reaches past the first by the
  // title's height. In the example at ButtonRect it runs from y = 336 - 28 = 308 to 564 + 28 + 80
  // = 672.
  const gfx::UiRect panel{first.x - pad, last.y - pad, first.w + 2 * pad, first.y + first.h - last.y + 2 * pad + titleHeight};
  layer.items.emplace_back(gfx::UiImage{{0, 0, w, h}, kVeil, 1.0f, gfx::FillMethod::None, false});
  layer.items.emplace_back(gfx::UiImage{panel, kPanel, 1.0f, gfx::FillMethod::None, false});
  gfx::UiText title;
  title.rect = {panel.x, first.y + first.h + 8 * s, panel.w, titleHeight};
  title.text = page_ == Page::Main ? text("pause.title", "Paused") : text("pause.settings", "Options");
  title.fontSize = 44 * s;
  title.bold = true;
  layer.items.emplace_back(title);
  const bool values[] = {switches.sound, switches.vibration, switches.focusPause};
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const gfx::UiRect r = ButtonRect(i, entries.size(), w, h);
    const Color colour = e.action == Action::Resume ? kResume : e.action == Action::Quit ? kQuit : kButton;
    layer.items.emplace_back(gfx::UiImage{r, colour, 1.0f, gfx::FillMethod::None, int(i) == held_});
    gfx::UiText label;
    label.fontSize = 30 * s;
    label.bold = true;
    label.text = text(e.key, e.fallback);
    if (e.switchIndex < 0) {
      label.rect = r;
      layer.items.emplace_back(label);
      continue;
    }
    // A switch: its name at the left, a badge with its state at the right.
    const bool on = values[e.switchIndex];
    // At scale 1 on a button 380 wide, the badge starts 274 from the left edge and is 96 wide; the
    // name runs from 18 to 266, which keeps 8 pixels free between them.
    const gfx::UiRect badge{r.x + r.w - 96 * s - 10 * s, r.y + 10 * s, 96 * s, r.h - 20 * s};
    label.rect = {r.x + 18 * s, r.y, badge.x - r.x - 26 * s, r.h};
    label.alignH = gfx::TextAlignH::Left;
    label.fontSize = 26 * s;
    layer.items.emplace_back(label);
    layer.items.emplace_back(gfx::UiImage{badge, on ? kOn : kOff, 1.0f, gfx::FillMethod::None, false});
    gfx::UiText state;
    state.rect = badge;
    state.text = on ? text("pause.on", "ON") : text("pause.off", "OFF");
    state.fontSize = 24 * s;
    state.bold = true;
    layer.items.emplace_back(state);
  }
  return layer;
}

}  // namespace mf
