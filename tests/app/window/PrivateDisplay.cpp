/*
 * Runs an Xvfb server and, when asked, a window manager as child processes, and asks the server
 * over its own Xlib connection what is on the screen. Start has to succeed before a manager is
 * started or the screen is queried, because it sets the display name and the connection these use.
 * Both children come from Spawn, and their pids are held until Stop signals, reaps and clears
 * them, at the latest in the destructor. Built without X11, the same methods only report failure
 * or do nothing.
 */
#include "tests/app/window/PrivateDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if MF_HAS_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;
#endif

namespace mf::gfx::test {

// Gives 0 for a null window, a failed query or a video driver other than X11, so callers can take
// 0 as "no X window".
unsigned long PrivateDisplay::NativeOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it must be filled in before the
  // query.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

#if MF_HAS_X11
namespace {

constexpr int kWaitSteps = 500;  // of 10 ms: how long a server or a manager may take to come up

Display* Dpy(void* d) { return static_cast<Display*>(d); }

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// The test's environment with DISPLAY replaced.
std::vector<std::string> EnvironmentWith(const std::string& display) {
  std::vector<std::string> env;
  // The inherited entry is dropped, not just followed by a new one, because a lookup commonly
  // stops at the first match and would find the old display.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  return env;
}

// Returns the child's pid, or 0 with `error` set. The arguments are taken by value because exec
// wants writable strings, and the arrays are built before the fork so that the child need not
// allocate.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& env, std::string& error) {
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  int report[2];  // the child writes errno here when exec fails; closed on a good exec
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return 0;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // A test that dies (a crash, a timeout) must not leave its server running.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Their chatter (the manager's missing menu files) is not the test's output.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execvpe(argv[0], argv.data(), envp.data());
    const int why = errno;
    (void)!write(report[1], &why, sizeof why);
    // Leaves without running the exit handlers or flushing the output buffers copied from the test
    // process.
    _exit(127);
  }
  // The parent's write end must be closed before the read, which would otherwise never see the end
  // of the pipe.
  close(report[1]);
  int why = 0;
  // Blocks until the exec is decided: success closes the pipe and reads 0 bytes, failure delivers
  // one whole int.
  const bool failed = pid < 0 || read(report[0], &why, sizeof why) == ssize_t(sizeof why);
  close(report[0]);
  if (failed) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    error = args[0] + " cannot be started: " + std::strerror(pid < 0 ? errno : why);
    return 0;
  }
  return pid;
}

// A true answer has also reaped the child, so the caller must forget the pid and not wait for it
// again.
bool Exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// Xlib's default handler ends the process on an error; this one lets the failed call simply return
// its failure.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The window a manager named on the root, or 0.
::Window CheckWindow(Display* d) {
  // The atom is only looked up, not created: None means that no client has ever used the name on
  // this server.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window w = 0;
  // Xlib hands out 32-bit items as longs, the size of a window id here, so the cast reads the one
  // item asked for.
  if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                         &data) == Success && type == XA_WINDOW && items == 1 && data)
    w = *reinterpret_cast<::Window*>(data);
  if (data) XFree(data);
  return w;
}

// The property on the root outlives a crashed manager but its check window does not, so this tells
// a living manager from a mere mark.
bool IsTopLevel(Display* d, ::Window w) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  bool found = false;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    for (unsigned int i = 0; i < count; ++i) found = found || children[i] == w;
  if (children) XFree(children);
  return found;
}

}  // namespace

PrivateDisplay::~PrivateDisplay() {
  if (display_) XCloseDisplay(Dpy(display_));
  Stop(manager_, SIGTERM);
  Stop(server_, SIGTERM);
}

// The guard matters because kill with 0 or a negative pid addresses whole groups of processes.
// Clearing the pid makes a second call do nothing.
void PrivateDisplay::Stop(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
}

std::string PrivateDisplay::Start(int width, int height) {
  int fds[2];
  // Unlike the pipe in Spawn, this one is not close-on-exec: the server must inherit the write end
  // whose number it is given.
  if (pipe(fds) != 0) return std::string("no pipe: ") + std::strerror(errno);
  std::string error;
  // -displayfd: the server picks a free display and writes its number when it is ready.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-br", "-nolisten", "tcp"},
                  EnvironmentWith(""), error);
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the line end. Each wait lasts at
  // most 5 s, and a server that dies ends the loop through the closed pipe.
  while (server_ > 0 && number.find('\n') == std::string::npos && poll(&p, 1, 5000) == 1) {
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, size_t(n));
  }
  close(fds[0]);
  if (server_ <= 0) return error;
  if (number.find('\n') == std::string::npos) return "Xvfb did not say which display it took";
  // A reply of "99" and a line end becomes ":99".
  name_ = ":" + number.substr(0, number.find('\n'));
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) return "cannot connect to the private display " + name_;
  return "";
}

std::string PrivateDisplay::StartWindowManager(const std::string& wm) {
  std::string error;
  manager_ = Spawn({wm, "--sm-disable"}, EnvironmentWith(name_), error);
  if (manager_ <= 0) return error;
  // Waits up to 500 steps of 10 ms, about 5 s, for both the mark and its living window.
  for (int i = 0; i < kWaitSteps; ++i) {
    const ::Window check = CheckWindow(Dpy(display_));
    if (check && IsTopLevel(Dpy(display_), check)) return "";
    if (Exited(manager_)) {
      // Already reaped by Exited; a pid left here could later make Stop signal an unrelated
      // process.
      manager_ = 0;
      return wm + " stopped before it managed the display";
    }
    Pause();
  }
  return wm + " did not announce itself on the display";
}

void PrivateDisplay::KillWindowManager() {
  Display* d = Dpy(display_);
  // The window's id is read before the kill so that its disappearance can be awaited. SIGKILL
  // gives the manager no chance to remove its mark from the root.
  const ::Window check = CheckWindow(d);
  Stop(manager_, SIGKILL);
  // The server drops the manager's windows once it sees the connection close.
  for (int i = 0; i < kWaitSteps && check && IsTopLevel(d, check); ++i) Pause();
}

// Reads the mark alone, so it stays true after the manager was killed.
bool PrivateDisplay::RootNamesAManager() const { return CheckWindow(Dpy(display_)) != 0; }

bool PrivateDisplay::GeometryOf(unsigned long native, Geometry& out) const {
  Display* d = Dpy(display_);
  auto* previous = XSetErrorHandler(IgnoreErrors);  // a window gone away is an answer, not a crash
  XWindowAttributes a;
  ::Window child = 0;
  bool ok = XGetWindowAttributes(d, native, &a) != 0;
  // A manager may put the window inside a frame, which makes its own x and y relative to that
  // frame; translating its corner gives the place on the screen.
  ok = ok && XTranslateCoordinates(d, native, DefaultRootWindow(d), 0, 0, &out.x, &out.y, &child);
  // Errors must arrive before the old handler is put back, since the handler serves the whole
  // process.
  XSync(d, False);
  XSetErrorHandler(previous);
  if (!ok) return false;
  out.width = a.width;
  out.height = a.height;
  return true;
}

unsigned long PrivateDisplay::PixelAt(int x, int y) const {
  Display* d = Dpy(display_);
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  // The screen has 24-bit depth, so the mask leaves the color as 0xRRGGBB. A failed read also
  // gives 0 and looks like black.
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
  XDestroyImage(image);
  return pixel;
}

#else

PrivateDisplay::~PrivateDisplay() = default;
void PrivateDisplay::Stop(pid_t&, int) {}
// OwnScreenTest takes a non-empty reason as a cause to skip, so its tests do not run in such a
// build.
std::string PrivateDisplay::Start(int, int) { return "built without X11"; }
std::string PrivateDisplay::StartWindowManager(const std::string&) { return "built without X11"; }
void PrivateDisplay::KillWindowManager() {}
bool PrivateDisplay::RootNamesAManager() const { return false; }
bool PrivateDisplay::GeometryOf(unsigned long, Geometry&) const { return false; }
unsigned long PrivateDisplay::PixelAt(int, int) const { return 0; }

#endif

}  // namespace mf::gfx::test
