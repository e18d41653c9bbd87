/*
 * Opens an SDL window with a renderer and turns SDL's event queue into the app's own input events.
 * Pulling events runs through pollEvent, which hands out posted events first and then feeds SDL's
 * through translate until one converts. Mouse and finger share one pointer state, so the app sees
 * a single touch at a time. A loop can sleep in waitForEvent, and wake ends that sleep by pushing
 * an SDL event that translate discards.
 */
#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cmath>
#include <limits>

namespace wf::engine {

namespace {

// Keys that map to None are dropped by translate, so the app gets key events only for those listed
// here; typed characters come as text input instead.
KeyCode keyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Back;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    default:
      return KeyCode::None;
  }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const PlatformOptions& options, std::string& error) {
  // Touch screens report fingers; the mouse events SDL would make from them would double each tap.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The reverse direction is off too, or one mouse press would also arrive as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SIGINT and SIGTERM are the app's to answer (with their own exit status), not a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // Presents wait for the display's refresh where the renderer offers it, so no frame tears.
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  // Each fallback gives up one thing: first the wait for refresh, then acceleration. Render
  // targets are asked for every time.
  if (renderer == nullptr) {
    renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  if (renderer == nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (renderer == nullptr) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // SDL can start with text input already on; it stays off until setTextInput asks for it.
  SDL_StopTextInput();
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, std::make_unique<SdlRenderer>(renderer)));
}

// SDL_RegisterEvents returns the largest 32-bit value when no event types are left, which wake()
// checks for.
SdlWindow::SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
    : window_(window), renderer_(std::move(renderer)), wakeEvent_(SDL_RegisterEvents(1)) {}

SdlWindow::~SdlWindow() {
  // The renderer draws into the window, so it has to go before the window does.
  renderer_.reset();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Size SdlWindow::size() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::toWindow(float x, float y) const {
  // SDL counts rows from the top; the app's origin is the bottom-left corner.
  return {x + 0.5f, size().height - (y + 0.5f)};
}

bool SdlWindow::translate(const SDL_Event& sdl, InputEvent& event) {
  // pollEvent passes the same event again after a refusal, so nothing from the refused one may
  // remain.
  event = InputEvent{};
  switch (sdl.type) {
    case SDL_QUIT:
      event.kind = InputEvent::Kind::Quit;
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      event.kind = InputEvent::Kind::WindowHidden;
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      event.kind = InputEvent::Kind::WindowShown;
      return true;
    case SDL_WINDOWEVENT:
      if (sdl.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        event.kind = InputEvent::Kind::WindowHidden;
        return true;
      }
      if (sdl.window.event == SDL_WINDOWEVENT_RESTORED) {
        event.kind = InputEvent::Kind::WindowShown;
        return true;
      }
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) {
        event.kind = InputEvent::Kind::WindowExposed;
        return true;
      }
      if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        event.kind = InputEvent::Kind::WindowResized;
        event.size = {static_cast<float>(sdl.window.data1), static_cast<float>(sdl.window.data2)};
        return true;
      }
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // A press is refused while another button press or finger is held, so two touches never
      // overlap.
      if (sdl.button.which == SDL_TOUCH_MOUSEID || sdl.button.button != SDL_BUTTON_LEFT ||
          mouseDown_ || fingerDown_) {
        return false;
      }
      mouseDown_ = true;
      event.kind = InputEvent::Kind::TouchBegan;
      event.position = toWindow(static_cast<float>(sdl.button.x), static_cast<float>(sdl.button.y));
      return true;
    case SDL_MOUSEMOTION:
      // Movement with no accepted press is mere hovering.
      if (sdl.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      event.kind = InputEvent::Kind::TouchMoved;
      event.position = toWindow(static_cast<float>(sdl.motion.x), static_cast<float>(sdl.motion.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      // A release counts only if its press did, which keeps every TouchEnded paired with a
      // TouchBegan.
      if (sdl.button.which == SDL_TOUCH_MOUSEID || sdl.button.button != SDL_BUTTON_LEFT ||
          !mouseDown_) {
        return false;
      }
      mouseDown_ = false;
      event.kind = InputEvent::Kind::TouchEnded;
      event.position = toWindow(static_cast<float>(sdl.button.x), static_cast<float>(sdl.button.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Size s = size();
      // SDL gives finger positions as fractions of the window: 0.5 across a window 800 wide is
      // 400, then 400.5 at the pixel's centre.
      const Vec2 at = toWindow(sdl.tfinger.x * s.width, sdl.tfinger.y * s.height);
      if (sdl.type == SDL_FINGERDOWN) {
        if (fingerDown_ || mouseDown_) return false;
        fingerDown_ = true;
        // Later motion and release must carry this id; other fingers are ignored until this one
        // lifts.
        finger_ = sdl.tfinger.fingerId;
        event.kind = InputEvent::Kind::TouchBegan;
      } else if (!fingerDown_ || sdl.tfinger.fingerId != finger_) {
        return false;
      } else if (sdl.type == SDL_FINGERMOTION) {
        event.kind = InputEvent::Kind::TouchMoved;
      } else {
        fingerDown_ = false;
        event.kind = InputEvent::Kind::TouchEnded;
      }
      event.position = at;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Repeats of a held key are not filtered, so one long press can give several KeyPressed
      // events before its KeyReleased.
      event.key = keyOf(sdl.key.keysym.sym);
      if (event.key == KeyCode::None) return false;
      event.kind =
          sdl.type == SDL_KEYDOWN ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased;
      return true;
    case SDL_TEXTINPUT:
      event.kind = InputEvent::Kind::TextInput;
      event.text = sdl.text.text;
      return true;
    case SDL_TEXTEDITING:
      event.kind = InputEvent::Kind::TextEditing;
      event.text = sdl.edit.text;
      return true;
    default:
      return false;
  }
}

bool SdlWindow::pollEvent(InputEvent& event) {
  if (!posted_.empty()) {
    event = std::move(posted_.front());
    posted_.pop_front();
    return true;
  }
  SDL_Event sdl;
  // Events that don't convert are consumed and skipped, so false means the queue ran empty.
  while (SDL_PollEvent(&sdl) != 0) {
    if (translate(sdl, event)) return true;
  }
  return false;
}

void SdlWindow::waitForEvent(double seconds) {
  // Cleared before looking, so a wake() from now on pushes an event the wait will see.
  wakePending_.store(false);
  if (!posted_.empty()) return;
  // The timeout is an int of milliseconds; a wait too long for it, about 24.8 days, becomes one
  // without limit.
  if (seconds >= static_cast<double>(std::numeric_limits<int>::max()) / 1000) {
    SDL_WaitEvent(nullptr);
  } else if (seconds > 0) {
    // Rounded up, so 0.0004 seconds waits 1 ms instead of returning at once and spinning. The null
    // event leaves whatever arrived in the queue for pollEvent.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000)));
  }
}

bool SdlWindow::hasPendingEvent() {
  // A wake counts as pending until the next waitForEvent clears the flag, even if pollEvent has
  // already discarded its event.
  if (!posted_.empty() || wakePending_.load()) return true;
  SDL_PumpEvents();
  // Only peeks, so the events stay queued for pollEvent.
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void SdlWindow::wake() {
  // The exchange lets just the first of several wakes push an event; the others find the flag set
  // and return.
  if (wakeEvent_ == static_cast<std::uint32_t>(-1) || wakePending_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void SdlWindow::setTextInput(bool on, const Rect& caretBox) {
  if (!on) {
    SDL_StopTextInput();
    return;
  }
  const float height = size().height;
  // The caret box is measured from the bottom, SDL's from the top: with a height of 600 and a box
  // whose top edge is at 100, the rectangle starts at row 500.
  SDL_Rect rect{static_cast<int>(std::lround(caretBox.minX())),
                static_cast<int>(std::lround(height - caretBox.maxY())),
                static_cast<int>(std::lround(caretBox.size.width)),
                static_cast<int>(std::lround(caretBox.size.height))};
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

// The deque has no lock, so this belongs on the thread that polls; wake() is the call that uses an
// atomic flag.
void SdlWindow::postEvent(const InputEvent& event) {
  posted_.push_back(event);
}

}  // namespace wf::engine
