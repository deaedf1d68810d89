// Leak checking of the programs that open a window: system libraries that keep a few bytes for the life of
// the process (D-Bus behind SDL, Mesa's GL driver) are not our leaks. The GL driver is kept
// loaded to the end so its allocations stay attributed to it rather than to an unloaded module.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libubsan.so\n";
}

namespace {

struct KeepGlDriverLoaded {
  KeepGlDriverLoaded() {
    for (const char* lib : {"libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  }
} keepGlDriverLoaded;

}  // namespace

#endif  // __SANITIZE_ADDRESS__
