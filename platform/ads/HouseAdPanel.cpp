/*
 * Builds the video screen and holds the player's input until the simulator asks for it. The close
 * button sets a lasting flag, while taps on the body add to a counter that TakeClicks empties.
 * Labels and buttons are held as weak references, so the text setters and accessors still work
 * once those widgets are gone.
 */
#include "platform/ads/HouseAdPanel.h"

#include "platform/ads/AdOverlayWidgets.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

HouseAdPanel& HouseAdPanel::Create(World& world, const std::string& networkName) {
  Entity& root = AdOverlayWidgets::CreateCanvas(world, kEntityName, 0);
  auto& panel = root.AddComponent<HouseAdPanel>();

  Image& body = AdOverlayWidgets::AddImage(root, "Body", AdWidgetPlace::Fill(), Color{0.04f, 0.04f, 0.06f, 0.97f});
  Entity& b = body.entity();
  // The whole background is the ad's tap area, so the Button sits on the full-screen body itself.
  panel.body_ = &b.AddComponent<Button>();
  panel.body_->onClick.Add(&panel, &HouseAdPanel::ClickBody);

  AdOverlayWidgets::AddLabel(b, "Title", AdWidgetPlace::At({0.5f, 0.5f}, {0, 80}, {900, 200}),
                             networkName + " video", 84).bold = true;
  AdOverlayWidgets::AddLabel(b, "Tagline", AdWidgetPlace::At({0.5f, 0.5f}, {0, -80}, {900, 120}),
                             "Merge, defend, repeat!", 52);
  // Starts blank; the creator must call SetSecondsLeft to show the first number.
  panel.countdown_ = &AdOverlayWidgets::AddLabel(b, "Countdown", AdWidgetPlace::At({0.5f, 1}, {0, -80}, {700, 120}, {0.5f, 1}),
                                                 "", 60);

  // Anchor and pivot are both the top right corner, so the 120 x 120 button keeps a 40 pixel
  // margin to the two edges.
  Button& close = AdOverlayWidgets::AddButton(b, "Close", AdWidgetPlace::At({1, 1}, {-40, -40}, {120, 120}, {1, 1}),
                                              "X", Color{0.25f, 0.25f, 0.28f, 1});
  close.onClick.Add(&panel, &HouseAdPanel::RequestClose);
  panel.close_ = &close;
  return panel;
}

void HouseAdPanel::SetSecondsLeft(int seconds) {
  if (Text* t = countdown_.get()) t->SetText("Reward in " + std::to_string(seconds));
}

void HouseAdPanel::ShowRewardEarned() {
  if (Text* t = countdown_.get()) t->SetText("Reward earned");
}

// Reading also resets: after three taps the first call returns 3 and the next one 0, so no tap is
// reported twice.
int HouseAdPanel::TakeClicks() {
  const int n = clicks_;
  clicks_ = 0;
  return n;
}

Button* HouseAdPanel::closeButton() const { return close_.get(); }
Button* HouseAdPanel::bodyButton() const { return body_.get(); }

const std::string& HouseAdPanel::countdownText() const {
  // The method returns a reference, so the empty text for a destroyed label must outlive the call.
  static const std::string kNone;
  const Text* t = countdown_.get();
  return t ? t->text : kNone;
}

}  // namespace mf

using mf::HouseAdPanel;
MF_TYPE(HouseAdPanel, mf::Component) {
  t.Property("countdownText", [](const HouseAdPanel& p) { return p.countdownText(); });
  t.Method("RequestClose", &HouseAdPanel::RequestClose);
  t.Method("ClickBody", &HouseAdPanel::ClickBody);
}
