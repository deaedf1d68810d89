// The three kinds of failure of the engine, written down once:
// - a programming mistake asserts (debug builds stop; release builds log and throw
//   AbsentReference-style errors that the frame loop catches and logs);
// - a bad call at an API edge logs a warning and returns;
// - bad designer data is reported with the file and JSON path and refused (see DataError).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace mf {

/// Thrown when code uses a reference whose target is absent; the engine catches it around
/// every callback and routine step, logs it, and goes on with the next one.
class AbsentReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// How a failed assertion behaves. Debug builds stop by default; tests and the driver may
/// choose to have it thrown instead so the game goes on.
enum class AssertMode { Abort, Throw };
void SetAssertMode(AssertMode mode);
[[nodiscard]] AssertMode GetAssertMode();

/// Logs `message` as an error and fails: abort in debug builds (unless the mode is Throw),
/// throw AbsentReferenceError otherwise.
[[noreturn]] void FailAssert(std::string_view message);

}  // namespace mf

#define MF_ASSERT(cond, msg)                 \
  do {                                       \
    if (!(cond)) ::mf::FailAssert(msg);      \
  } while (0)
