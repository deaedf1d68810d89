// The shared temp folder of the tests, for the window tests' namespace.
#pragma once

#include "tests/support/TempDir.h"

namespace mf::gfx::test {
using mf::test::TempDir;
}  // namespace mf::gfx::test
