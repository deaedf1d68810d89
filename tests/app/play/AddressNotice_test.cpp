// The notice that shows an address no browser could be opened for.
#include "app/play/AddressNotice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace mf {
namespace {

constexpr float kW = 540, kH = 960;
using Action = AddressNotice::Action;

// Takes the rectangle from the notice itself, so the tests follow a change of layout. The result
// holds only for the kW by kH size that is also passed to PointerDown and PointerUp.
Vec2 Centre(Action a) {
  const gfx::UiRect r = AddressNotice::ButtonRect(a, kW, kH);
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Keeps the text items of the drawn layer and skips the others. A hidden notice has an empty
// layer, so the list is empty too.
std::vector<std::string> Texts(const AddressNotice& notice) {
  std::vector<std::string> texts;
  for (const gfx::UiItem& item : notice.Layer(kW, kH).items)
    if (const auto* t = std::get_if<gfx::UiText>(&item)) texts.push_back(t->text);
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(AddressNotice, ShowsTheAddressAndAnswersOnlyWholePressesOnItsButtons) {
  AddressNotice notice;
  EXPECT_TRUE(notice.Layer(kW, kH).items.empty());
  notice.PointerDown(Centre(Action::Copy), kW, kH);
  EXPECT_EQ(notice.PointerUp(Centre(Action::Copy), kW, kH), Action::None);  // hidden: nothing to press

  notice.Show("https://example.com/privacy");
  EXPECT_TRUE(Has(Texts(notice), "https://example.com/privacy"));
  EXPECT_TRUE(Has(Texts(notice), "Copy address"));
  const struct {
    const char* what;
    Vec2 down, up;
    Action action;
    bool showingAfter;
  } cases[] = {
      {"copy", Centre(Action::Copy), Centre(Action::Copy), Action::Copy, true},
      {"slid from copy to close", Centre(Action::Copy), Centre(Action::Close), Action::None, true},
      {"on the panel, not a button", {kW * 0.5f, kH * 0.5f}, {kW * 0.5f, kH * 0.5f}, Action::None, true},
      {"close", Centre(Action::Close), Centre(Action::Close), Action::Close, false},
  };
  // The rows share one notice and run in order. The first three must leave it showing for the row
  // after them; "close" comes last because it hides the notice, and a hidden one answers None to a
  // press.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notice.PointerDown(c.down, kW, kH);
    EXPECT_EQ(notice.PointerUp(c.up, kW, kH), c.action);
    EXPECT_EQ(notice.showing(), c.showingAfter);
  }
  EXPECT_EQ(notice.PointerUp(Centre(Action::Copy), kW, kH), Action::None);  // a release without its press

  notice.Show("https://example.com/privacy");
  notice.MarkCopied();
  EXPECT_TRUE(Has(Texts(notice), "Copied"));
  // Show also resets the copied state: the label went from "Copy address" to "Copied" above and
  // must be back for the new address.
  notice.Show("https://example.com/other");  // shown anew: not copied yet
  EXPECT_TRUE(Has(Texts(notice), "Copy address"));
}

}  // namespace
}  // namespace mf
