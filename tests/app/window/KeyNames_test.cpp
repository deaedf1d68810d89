/*
 * Checks KeyName over a table of SDL keycodes: letters come out in upper case, both Enter keys
 * share one name, and keys such as Shift, Caps Lock and F13 give an empty name.
 */
#include "app/window/KeyNames.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace mf::gfx {
namespace {

TEST(KeyNames, NamesTheKeysTheGameUses) {
  struct Case { SDL_Keycode key; const char* name; };
  const Case cases[] = {
      {SDLK_a, "A"}, {SDLK_z, "Z"}, {SDLK_0, "0"}, {SDLK_9, "9"}, {SDLK_ESCAPE, "Escape"},
      {SDLK_SPACE, "Space"}, {SDLK_RETURN, "Return"}, {SDLK_KP_ENTER, "Return"}, {SDLK_F1, "F1"},
      {SDLK_F10, "F10"}, {SDLK_F12, "F12"}, {SDLK_UP, "Up"}, {SDLK_BACKSPACE, "Backspace"},
      {SDLK_LSHIFT, ""}, {SDLK_F13, ""}, {SDLK_CAPSLOCK, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << "keycode " << c.key;
}

}  // namespace
}  // namespace mf::gfx
