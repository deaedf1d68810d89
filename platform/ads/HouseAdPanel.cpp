/*
 * Builds the full-screen video overlay and keeps Refs to the four widgets that are updated or
 * handed out later. The owner pushes the seconds and the progress in; taps and close presses are
 * only recorded, in a counter and a flag, for the owner to poll. The methods that touch a widget
 * check its Ref first, so once a widget is gone they do nothing or return a neutral value.
 */
#include "platform/ads/HouseAdPanel.h"

#include "platform/ads/AdOverlayWidgets.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

namespace {
const Color kScreen{0.03f, 0.03f, 0.05f, 1};  // opaque: a video hides the game
const Color kVideo{0.10f, 0.22f, 0.42f, 1};
const Color kBarBack{1, 1, 1, 0.18f};
const Color kBarFill{1.0f, 0.78f, 0.22f, 1};
const Color kBadge{1.0f, 0.78f, 0.22f, 1};
const Color kCloseIdle{0.28f, 0.28f, 0.32f, 1};
const Color kCloseReady{0.20f, 0.66f, 0.34f, 1};
}  // namespace

HouseAdPanel& HouseAdPanel::Create(World& world, const std::string& networkName) {
  Entity& root = AdOverlayWidgets::CreateCanvas(world, kEntityName, 0);
  auto& panel = root.AddComponent<HouseAdPanel>();

  // The whole screen takes touches, so nothing of the game below can be pressed.
  Image& body = AdOverlayWidgets::AddImage(root, "Body", AdWidgetPlace::Fill(), kScreen);
  Entity& b = body.entity();
  // The body image carries a Button of its own, which makes the whole screen the tap area of the
  // ad.
  panel.body_ = &b.AddComponent<Button>();
  panel.body_->onClick.Add(&panel, &HouseAdPanel::ClickBody);

  Entity& badge = AdOverlayWidgets::AddImage(b, "Badge", AdWidgetPlace::At({0, 1}, {40, -40}, {110, 70}, {0, 1}), kBadge).entity();
  Text& ad = AdOverlayWidgets::AddLabel(badge, "Label", AdWidgetPlace::Fill(), AdOverlayWidgets::Say("ads.badge", "Ad"), 44);
  ad.bold = true;
  ad.color = Color{0.1f, 0.08f, 0.02f, 1};

  panel.countdown_ = &AdOverlayWidgets::AddLabel(b, "Countdown", AdWidgetPlace::At({0.5f, 1}, {0, -50}, {640, 90}, {0.5f, 1}),
                                                 "", 56);

  // The badge and the video let touches through to the body: a tap on the ad is a click.
  badge.GetComponent<Image>()->raycastTarget = false;
  Image& frame = AdOverlayWidgets::AddImage(b, "Video", AdWidgetPlace::At({0.5f, 0.5f}, {0, 40}, {1000, 640}), kVideo);
  frame.raycastTarget = false;
  Entity& video = frame.entity();
  AdOverlayWidgets::AddLabel(video, "Title", AdWidgetPlace::At({0.5f, 0.5f}, {0, 90}, {900, 160}),
                             networkName + " video", 84).bold = true;
  AdOverlayWidgets::AddLabel(video, "Tagline", AdWidgetPlace::At({0.5f, 0.5f}, {0, -40}, {900, 100}),
                             AdOverlayWidgets::Say("ads.tagline", "Merge, defend, repeat!"), 52);
  Entity& bar = AdOverlayWidgets::AddImage(video, "Progress", AdWidgetPlace::At({0.5f, 0}, {0, 40}, {900, 24}, {0.5f, 0}),
                                           kBarBack).entity();
  bar.GetComponent<Image>()->raycastTarget = false;
  Image& fill = AdOverlayWidgets::AddImage(bar, "Fill", AdWidgetPlace::Fill(), kBarFill);
  // The bar grows by its fill amount, not by resizing the widget, and starts empty until
  // SetProgress is called.
  fill.fillMethod = FillMethod::Horizontal;
  fill.SetFillAmount(0);
  fill.raycastTarget = false;
  panel.progress_ = &fill;

  Button& close = AdOverlayWidgets::AddButton(b, "Close", AdWidgetPlace::At({1, 1}, {-40, -40}, {240, 100}, {1, 1}),
                                              AdOverlayWidgets::Say("ads.close", "Close"), kCloseIdle);
  // Wired from the start and not tied to the reward: the idle colour is a hint, not a lock.
  close.onClick.Add(&panel, &HouseAdPanel::RequestClose);
  panel.close_ = &close;
  return panel;
}

// The number is joined after the catalog text, so a translation has to read well with it at the
// end: "Reward in" and 3 give "Reward in 3".
void HouseAdPanel::SetSecondsLeft(int seconds) {
  if (Text* t = countdown_.get()) t->SetText(AdOverlayWidgets::Say("ads.rewardIn", "Reward in") + " " + std::to_string(seconds));
}

// Nothing in the panel turns the text, bar and colour back, so a panel serves one video.
void HouseAdPanel::ShowRewardEarned() {
  if (Text* t = countdown_.get()) t->SetText(AdOverlayWidgets::Say("ads.rewardEarned", "Reward earned"));
  SetProgress(1);
  if (Button* c = close_.get())
    if (Image* i = c->GetComponent<Image>()) i->color = kCloseReady;
}

// The fraction is passed on as it comes; keeping it within 0..1 is up to the caller.
void HouseAdPanel::SetProgress(float fraction) {
  if (Image* i = progress_.get()) i->SetFillAmount(fraction);
}

float HouseAdPanel::progress() const {
  const Image* i = progress_.get();
  return i ? i->fillAmount() : 0.0f;
}

// Reads and resets in one go, so a tap is reported once: three taps since the last call return 3,
// and the next call returns 0.
int HouseAdPanel::TakeClicks() {
  const int n = clicks_;
  clicks_ = 0;
  return n;
}

Button* HouseAdPanel::closeButton() const { return close_.get(); }
Button* HouseAdPanel::bodyButton() const { return body_.get(); }

const std::string& HouseAdPanel::countdownText() const {
  // The result is a reference, so the fallback must be static; a local string would be dead on
  // return.
  static const std::string kNone;
  const Text* t = countdown_.get();
  return t ? t->text : kNone;
}

}  // namespace mf

using mf::HouseAdPanel;
MF_TYPE(HouseAdPanel, mf::Component) {
  t.Property("countdownText", [](const HouseAdPanel& p) { return p.countdownText(); });
  t.Property("progress", [](const HouseAdPanel& p) { return p.progress(); });
  // These are the handlers the two buttons call, so a call by name takes the same path as a press.
  t.Method("RequestClose", &HouseAdPanel::RequestClose);
  t.Method("ClickBody", &HouseAdPanel::ClickBody);
}
