// Holds one connection to the X display for as long as the test binary runs.
//
// An X server resets when its last client disconnects (unless it was started with -noreset, which
// xvfb-run does not pass), and the reset closes every connection it finds open, including one that
// arrived while it was going on: the client sees the server hang up before the setup reply, and SDL
// reports it as "x11 not available". The window tests close their window and open the next one
// within milliseconds, so on a display where the test binary is the only client (Xvfb in CI) the
// second window regularly lands in that reset. A connection held from start to exit means the
// server never loses its last client while the tests run, whatever their order; the games the
// executable tests start on the display are covered by it too.
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Whether the server answers a round trip on `c`: a connection that came in during a reset is
// accepted and then dropped, which only a request shows.
bool Answers(xcb_connection_t* c) {
  if (xcb_connection_has_error(c)) return false;
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  std::free(reply);
  return reply != nullptr;
}

class DisplayHold {
 public:
  DisplayHold() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    // The binary may itself start during a reset, when the last client of an earlier run on the same
    // display has just gone: the server drops us once and takes us a moment later. Three tries
    // cover that; a display that refuses them all is left to the window tests to report.
    for (int attempt = 1; attempt <= 3; ++attempt) {
      xcb_connection_t* c = xcb_connect(nullptr, nullptr);
      if (Answers(c)) {
        connection_ = c;
        return;
      }
      xcb_disconnect(c);
      std::fprintf(stderr, "tests: the X display %s dropped the connection that keeps it from resetting (try %d of 3)\n",
                   display, attempt);
      ::usleep(200 * 1000);
    }
  }
  ~DisplayHold() {
    if (connection_) xcb_disconnect(connection_);
  }
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;

 private:
  xcb_connection_t* connection_ = nullptr;
};

const DisplayHold kHold;

}  // namespace
