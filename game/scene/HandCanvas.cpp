/*
 * Moves a hand picture to the pointer and mirrors presses into an animator bool. Start and
 * OnEnable share HidePointer, and OnDisable reverses it through the hidden_ flag.
 */
#include "game/scene/HandCanvas.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Input.h"

namespace mf {

void HandCanvas::Start() { HidePointer(); }

// Back after a disable: hide it again (the first frame does it the first time).
void HandCanvas::OnEnable() {
  if (started()) HidePointer();
}

void HandCanvas::HidePointer() {
  if (!hideMouse) return;
  if (Input* input = Input::Find()) {
    input->SetCursorVisible(false);
    // Set only once an Input was found, so OnDisable never shows a cursor that this component did
    // not hide.
    hidden_ = true;
  }
}

void HandCanvas::Update() {
  const Input* input = Input::Find();
  if (!input) return;
  const Vec2 p = input->pointerPosition();
  if (content) content->transform().SetPosition(Vec3(p.x, p.y, 0));
  if (!anim) return;
  // Press comes before release, so when both are reported in one frame the bool ends up false.
  if (input->GetPointerDown()) anim->SetBool(kDownParameter, true);
  if (input->GetPointerUp()) anim->SetBool(kDownParameter, false);
}

// Also runs just before destruction.
void HandCanvas::OnDisable() {
  // Tests hidden_ rather than hideMouse, so clearing hideMouse while running still brings the
  // cursor back.
  if (!hidden_) return;
  if (Input* input = Input::Find()) input->SetCursorVisible(true);
  hidden_ = false;
}

}  // namespace mf

using mf::HandCanvas;
MF_TYPE(HandCanvas, mf::Component) {
  t.Field("content", &HandCanvas::content);
  t.Field("anim", &HandCanvas::anim);
  t.Field("hideMouse", &HandCanvas::hideMouse);
}
