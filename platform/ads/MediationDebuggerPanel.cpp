/*
 * Builds the debugger's overlay in code and keeps its rows of text current. Create assembles the
 * entity tree and returns the panel component; SetLines then writes into a growing set of labels
 * under the body, and lines() reads the texts back from those same labels. The close button only
 * raises a flag through RequestClose, so the panel stays up until its owner acts on it.
 */
#include "platform/ads/MediationDebuggerPanel.h"

#include "platform/ads/AdOverlayWidgets.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mf {

MediationDebuggerPanel& MediationDebuggerPanel::Create(World& world) {
  Entity& root = AdOverlayWidgets::CreateCanvas(world, kEntityName, 20);
  auto& panel = root.AddComponent<MediationDebuggerPanel>();
  Entity& body = AdOverlayWidgets::AddImage(root, "Body", AdWidgetPlace::Fill(), Color{0.1f, 0.12f, 0.16f, 1}).entity();
  panel.body_ = &body;
  AdOverlayWidgets::AddLabel(body, "Title", AdWidgetPlace::At({0.5f, 1}, {0, -50}, {800, 110}, {0.5f, 1}),
                             "Mediation Debugger", 64)
      .bold = true;
  Button& close = AdOverlayWidgets::AddButton(body, "Close", AdWidgetPlace::At({1, 1}, {-40, -40}, {120, 120}, {1, 1}),
                                              "X", Color{0.3f, 0.3f, 0.34f, 1});
  close.onClick.Add(&panel, &MediationDebuggerPanel::RequestClose);
  return panel;
}

void MediationDebuggerPanel::SetLines(const std::vector<std::string>& lines) {
  Entity* body = body_.get();
  if (!body) return;
  // Labels are added but not removed, so a shorter list later reuses the first ones. Label n sits
  // at y = -200 - 70 * n, which puts Line2 at -340.
  while (labels_.size() < lines.size()) {
    const float y = -200 - kLineHeight * float(labels_.size());
    Text& label = AdOverlayWidgets::AddLabel(*body, "Line" + std::to_string(labels_.size()),
                                             AdWidgetPlace::At({0, 1}, {60, y}, {960, kLineHeight}, {0, 1}), "", 38);
    label.alignment = TextAlign::Left;
    labels_.emplace_back(&label);
  }
  // Labels beyond the end of the list are blanked, and a label that no longer exists is skipped.
  for (size_t i = 0; i < labels_.size(); ++i)
    if (Text* t = labels_[i].get()) t->SetText(i < lines.size() ? lines[i] : "");
  // Tells lines() where the blanked labels begin.
  shown_ = lines.size();
}

std::vector<std::string> MediationDebuggerPanel::lines() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < shown_ && i < labels_.size(); ++i)
    if (const Text* t = labels_[i].get()) out.push_back(t->text);
  return out;
}

}  // namespace mf

using mf::MediationDebuggerPanel;
MF_TYPE(MediationDebuggerPanel, mf::Component) {
  t.Method("RequestClose", &MediationDebuggerPanel::RequestClose);
}
