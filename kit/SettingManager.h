// The kit's settings panel: the app and kit version with the player's A/B sample, the
// privacy action, the language button (shown with two or more languages) and a hidden
// developer gesture: two taps on the version within 0.3 s of game clock open the ad
// mediation debugger. Sits on the kit root's panel canvas; registers itself as the root's
// `settingManager` when created.
#pragma once

#include <string>

#include "kit/BaseManager.h"
#include "platform/core/Ref.h"

namespace mf {

class Button;
class Text;

class SettingManager : public BaseManager {
 public:
  static constexpr double kDoubleTapSeconds = 0.3;  // game clock
  static constexpr float kWideMatch = 0.69f;         // canvas match on a screen wider than high

  Ref<Entity> content;       // the visible part
  Ref<Button> bClose;        // closes the panel
  Ref<Button> bCloseBlackBG; // the dimmed background; closes the panel
  Ref<Button> bDataPrivacy;  // the privacy action
  Ref<Entity> panelBts;      // the row of extra buttons
  Ref<Button> bLang;         // the language button, showing the current flag
  Ref<Text> tVersion;        // the version text
  Ref<Button> bVersion;      // the version text's tap area

  void Awake() override;
  void Start() override;

  /// Makes the panel visible.
  void Show();
  /// Hides the panel.
  void Hide();
  /// The canvas match: 0.69 on a screen wider than high, else 0.
  void UpdateCanvasScaler();
  /// One tap on the version text.
  void OnVersionTap();
  /// One tap on the language button: the next language and its flag.
  void OnLanguageTap();

  /// "v" + app version + "  sdk" + kit version, then " (" + sample + ")" for a sample.
  [[nodiscard]] static std::string VersionText(const std::string& appVersion, const std::string& sample);

 private:
  void ShowFlag();
  double _versionLastClick = 0.0;  // game clock at the last version tap
  bool registered_ = false;
};

}  // namespace mf
