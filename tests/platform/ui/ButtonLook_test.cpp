// What a button adds to the player's feedback: its press sound and the pressed and disabled
// looks of everything drawn on it.
#include <string>
#include <vector>

#include "platform/scene/AudioSystem.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UIFixture.h"

namespace mf::test {
namespace {

constexpr Vec2 kCentre{540, 960};  // the centre of the default 1080 x 1920 screen

// Each case builds its own button, presses it once and compares the clips the audio system
// recorded with the expected list.
TEST_F(UITest, PressSoundPlaysOnPointerDownAtTheGlobalVolume) {
  struct Case {
    const char* sound;
    bool interactable;
    float globalVolume;
    std::vector<std::string> heard;
    // Expected for each clip in heard; when heard is empty the check on it never runs, so the 0 in
    // the silent cases is a filler.
    float volume;
  };
  const Case cases[] = {
      {"click", true, 1.0f, {"click"}, 1.0f},
      {"click", true, 0.5f, {"click"}, 0.5f},
      {"click", true, 0.0f, {}, 0},       // sound switched off
      {"", true, 1.0f, {}, 0},            // a silent button
      {"click", false, 1.0f, {}, 0},      // takes no presses
  };
  AudioSystem& audio = *engine_->Find<AudioSystem>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sound << " " << c.interactable << " " << c.globalVolume);
    Entity& canvas = MakeCanvas("Canvas");
    int downs = 0, clicks = 0;
    Button& b = MakeButton(canvas, "Buy", Vec2(0, 0), Vec2(200, 100), &downs, &clicks);
    b.pressSound = c.sound;
    b.interactable = c.interactable;
    // The audio system is shared by all the cases, so each one sets the volume anew.
    audio.SetVolume(c.globalVolume);
    Frames(1);
    // Taking the list empties it, so the next take holds only what the press itself played.
    audio.TakePlayed();
    Press(kCentre);
    std::vector<std::string> heard;
    for (const PlayedSound& s : audio.TakePlayed()) {
      heard.push_back(s.clip);
      EXPECT_FLOAT_EQ(s.volume, c.volume);
    }
    // Comparing whole lists also catches a sound that is missing or played twice, which the volume
    // check in the loop would let pass.
    EXPECT_EQ(heard, c.heard);
    Release(kCentre);
    EXPECT_TRUE(audio.TakePlayed().empty());  // the click itself is silent
    // The next case puts its button in the same place, so this one must be gone first.
    world().Destroy(canvas);
    Frames(1);
  }
}

TEST_F(UITest, PressedAndDisabledLooksCoverWhatLiesOnTheButton) {
  Entity& canvas = MakeCanvas("Canvas");
  int downs = 0, clicks = 0;
  Button& b = MakeButton(canvas, "Buy", Vec2(0, 0), Vec2(200, 100), &downs, &clicks);
  MakeElement(b.entity(), "Face", Vec2(0.5f), Vec2(0, 0), Vec2(180, 80)).AddComponent<Image>();
  MakeElement(b.entity(), "Price", Vec2(0.5f), Vec2(0, 0), Vec2(180, 80)).AddComponent<Text>().SetText("10");
  // The control: a child of the canvas, not of the button, spanning x 915 to 965 while the button
  // ends at 640.
  MakeElement(canvas, "Beside", Vec2(0.5f), Vec2(400, 0), Vec2(50, 50)).AddComponent<Image>();
  const auto looks = [&] {
    std::vector<std::pair<bool, bool>> out;  // pressed, disabled per drawn item
    // Items come in drawing order: the button's own image, Face, Price, then Beside.
    for (const UIDrawItem& item : ui().DrawList()[0].items) out.emplace_back(item.pressed, item.disabled);
    return out;
  };
  using Looks = std::vector<std::pair<bool, bool>>;
  Frames(1);
  EXPECT_EQ(looks(), (Looks{{false, false}, {false, false}, {false, false}, {false, false}}));
  Press(kCentre);
  EXPECT_EQ(looks(), (Looks{{true, false}, {true, false}, {true, false}, {false, false}}));
  Release(kCentre);
  b.interactable = false;
  // No frame runs after the flag changes, so the draw list has to show it at once.
  EXPECT_EQ(looks(), (Looks{{false, true}, {false, true}, {false, true}, {false, false}}));
}

}  // namespace
}  // namespace mf::test
