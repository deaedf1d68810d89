/*
 * Builds the consent dialog out of overlay widgets and ties its one button to a flag on the panel
 * component. Create makes the canvas root, puts the panel on it, then adds the dimmed backdrop and
 * the dialog with its title, message and button. A press only sets the flag through Accept;
 * closing the form is left to whoever polls that flag.
 */
#include "platform/ads/ConsentFormPanel.h"

#include "platform/ads/AdOverlayWidgets.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

ConsentFormPanel& ConsentFormPanel::Create(World& world) {
  Entity& root = AdOverlayWidgets::CreateCanvas(world, kEntityName, 10);
  auto& panel = root.AddComponent<ConsentFormPanel>();
  AdOverlayWidgets::AddImage(root, "Dim", AdWidgetPlace::Fill(), Color{0, 0, 0, 0.7f});
  Entity& dialog = AdOverlayWidgets::AddImage(root, "Dialog", AdWidgetPlace::At({0.5f, 0.5f}, {0, 0}, {900, 700}),
                                              Color{0.95f, 0.95f, 0.97f, 1})
                       .entity();
  Text& title = AdOverlayWidgets::AddLabel(dialog, "Title", AdWidgetPlace::At({0.5f, 1}, {0, -60}, {800, 100}, {0.5f, 1}),
                                           AdOverlayWidgets::Say("ads.consentTitle", "Your privacy"), 64);
  title.bold = true;
  title.color = Color{0.1f, 0.1f, 0.12f, 1};
  Text& message = AdOverlayWidgets::AddLabel(
      dialog, "Message", AdWidgetPlace::At({0.5f, 0.5f}, {0, 40}, {800, 260}),
      AdOverlayWidgets::Say("ads.consentMessage", "We and our ad partners use data from this device to show you ads. Accept to go on."), 40);
  message.color = Color{0.15f, 0.15f, 0.18f, 1};
  Button& accept = AdOverlayWidgets::AddButton(dialog, "Accept", AdWidgetPlace::At({0.5f, 0}, {0, 60}, {500, 130}, {0.5f, 0}),
                                               AdOverlayWidgets::Say("ads.accept", "Accept"), Color{0.2f, 0.55f, 0.95f, 1});
  // Accept only ever sets the flag to true, so a second press before the form is gone changes
  // nothing.
  accept.onClick.Add(&panel, &ConsentFormPanel::Accept);
  return panel;
}

}  // namespace mf

using mf::ConsentFormPanel;
// Registers Accept by name as well, which gives reflection the same path as a press.
MF_TYPE(ConsentFormPanel, mf::Component) { t.Method("Accept", &ConsentFormPanel::Accept); }
