// The graphics kit's API: one window backed by an off-screen canvas, images, drawing, batch
// presenting, a mouse queue and, for a program that asks, a key queue and the system's close
// request. Portable declarations; a host (win32 or sim) supplies the window.
//
// What it does and does not do:
//  - One window at a time, backed by an off-screen canvas: drawing lands in the canvas (or an
//    image), and the window shows the canvas when the kit presents it, on its own shortly after
//    a change or, once KitBeginBatch was called, only at KitFlushBatch.
//  - Images are drawn with KIT_SRCCOPY only; any other raster operation draws nothing.
//  - Lines and fills are solid only: line patterns, hatches and pattern images are accepted and
//    ignored.
//  - Text is one line in one font ("System", not antialiased), 16 px high unless the program sets
//    another height for the target (KitSetFontHeight); an '&' is drawn as itself, not taken as a
//    prefix. Texts are in the system's code page unless the program asks
//    for UTF-8 (KitSetTextEncoding).
//  - Input: the window's mouse messages, always; its key and character messages and the system's
//    close request only for a window opened with KIT_KEYS and KIT_CLOSE_REQUESTS. Without them
//    the window queues no key, and a close request ends the process as it always has.
//  - A canvas or an image holds at most KIT_MAX_SIDE pixels on each side and KIT_MAX_PIXELS in
//    all (below).
//  - Threads: each operation runs whole under one kit lock; the mouse queue has its own lock, so
//    the window thread queues at once while another thread draws.
//
// A request beyond the sizes changes nothing: KitResize leaves the target (its size and pixels)
// and the native window as they were, KitImage(width, height) gives an empty 0 x 0 image, and
// KitOpenWindow opens its window for an empty 0 x 0 canvas. When the memory for the pixels runs
// out while a target is resized, copied or assigned, no exception leaves the kit and that target
// stays as it was (a copy being made, or a canvas being opened, stays empty); no allocation for
// pixels is ever larger than the largest canvas. Lines, rectangles, text and image copies take
// coordinates and line thicknesses anywhere in int; what falls outside is clipped. Only the part
// of a text that falls inside the target is rendered, so a text far longer than the target costs
// no more than one that fits.
//
// How to read the blocks below. Each call says, in lines of its own:
//   Returns:  what it gives back, or what it leaves behind when it gives nothing;
//   Errors:   what bad arguments and calls out of order do. The kit reports no errors: what it
//             cannot do changes nothing, or gives something empty, as each block says; a pointer
//             that points at no live object of its type is the caller's fault and is not caught;
//   Thread:   which threads may call it, and under which locks;
//   Lifetime: what it reads, keeps or hands out, and for how long.
//
// The threads, for every call: any thread may make any call, each runs whole under the kit lock
// (the mouse and key queues' calls under the queues' lock alone). A sequence of calls is not one, though:
// the current target and the drawing state belong to the whole process, not to a thread, so
// threads that draw hold a lock of their own around each sequence (the frame window's is
// FrameLock(), frame/frame_lock.h), or a colour set by one is drawn with by the other. The kit's
// window thread runs none of the program's code, but for the exit that a system close request
// makes (see KitOpenWindow), and it never waits for a lock of the program's: what it hands the
// program (mouse and key messages, a close request) it queues, and the program's threads take.
//
// Colours are 0x00BBGGRR (red in the low byte), as Windows keeps them; the top byte is ignored.
#pragma once

#include <cstdint>

#include "platform/tarnwick_version.h"

namespace kit {
struct Target;       // the pixels and drawing state of one target, inside the kit
struct ImageTarget;  // the kit's own way to an image's target
}  // namespace kit

// An off-screen picture and its own drawing state; a value type (copies carry size and pixels).
//
// Lifetime: an image is the kit's for as long as it lives, wherever it lives (also in static
// storage: the kit's state is ready before the program's first call and outlives its exit). It is
// not movable (moving one copies it), and a copy is another picture. An image must outlive every
// call that is given it, and while it is the current target (KitSetTarget) it must stay where it
// is; destroyed while it is the target, it hands the target back to the canvas.
class KitImage {
 public:
  // Returns: an image of width x height black pixels with a fresh drawing state (the one listed
  //   at KitSetLineColor).
  // Errors: a side <= 0, a size beyond KIT_MAX_SIDE or KIT_MAX_PIXELS, or pixels whose memory
  //   cannot be had give an empty 0 x 0 image (KitResize can size it later). The image's own small
  //   record is allocated with new, so std::bad_alloc leaves only when even that cannot be had.
  // Thread: any; it takes no lock, as nothing else can see the image yet.
  KitImage(int width = 0, int height = 0);
  // Returns: a copy of other's size and pixels, with a fresh drawing state of its own (other's
  //   colours and thickness are not copied).
  // Errors: when the memory for the pixels cannot be had, the copy is an empty 0 x 0 image.
  // Thread: any; under the kit lock.
  // Lifetime: other is read during the call only.
  KitImage(const KitImage& other);
  // Returns: *this, with other's size and pixels; this image keeps its own drawing state, and a
  //   KitPutImage of it from now on copies the new picture.
  // Errors: assigning an image to itself does nothing; when the memory for the pixels cannot be
  //   had, this image keeps its own size and picture.
  // Thread: any; under the kit lock.
  // Lifetime: other is read during the call only.
  KitImage& operator=(const KitImage& other);
  // Frees the pixels. An image destroyed while it is the current target makes the canvas the
  // target, so that later drawing never lands in freed memory.
  // Thread: any; under the kit lock, so no other thread's call reads the pixels as they go. No
  //   other thread may still be in a call that was given this image.
  ~KitImage();

  // Returns: the image's width and height now, 0 x 0 for an empty image.
  // Thread: any; under the kit lock.
  int Width() const;
  int Height() const;

 private:
  friend struct kit::ImageTarget;
  kit::Target* target_;
};

// One mouse message as the window thread queued it; x and y are client pixels.
struct KitMouseMessage {
  uint32_t message;  // the Windows code, WM_MOUSEMOVE (0x200) to WM_MOUSEWHEEL (0x20A), or one of
                     //   the others the queue carries (below); 0: none;
                     //   KIT_CLOSE_REQUEST: the system asks the window to close (KIT_CLOSE_REQUESTS)
  bool ctrl;         // the keys and buttons down with it, as the message's MK_* flags say
  bool shift;
  bool lbutton;
  bool mbutton;
  bool rbutton;
  int16_t x;      // client pixels from the window's top-left (a wheel's, which the system gives
  int16_t y;      // in screen pixels, too)
  int16_t wheel;  // WM_MOUSEWHEEL: the wheel's turn, WHEEL_DELTA (120) a notch; 0 otherwise
};

// One key or character message as the window thread queued it, for a window opened with
// KIT_KEYS. The system's own keys stay the system's: the window thread queues Alt+F4 and hands it
// on, so it still asks the window to close, and Alt+Space, F10 and the like do what they did.
// Since: 0.14.0.
struct KitKeyMessage {
  uint32_t message;    // WM_KEYDOWN (0x100), WM_KEYUP (0x101), WM_CHAR (0x102), WM_SYSKEYDOWN
                       //   (0x104: a key with Alt held, or F10), WM_SYSKEYUP (0x105); 0: none
  uint32_t key;        // the key messages: the virtual-key code (VK_*, 'A' for the A key); WM_CHAR: 0
  uint32_t character;  // WM_CHAR: the character typed, as a Unicode code point; 0 otherwise
  uint32_t flags;      // the message's lparam as the system gave it: repeat count (bits 0-15), scan
                       //   code (16-23), extended key (24), Alt held (29), down before (30), going up (31)
  bool ctrl;           // the modifiers held as the message came, as the window thread's key state
  bool shift;          //   had them (GetKeyState)
  bool alt;
};

// A rectangle with the layout of the Win32 RECT, as KitTextInRect takes it.
struct KitRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The native window handle, as the host's window manager knows it (HWND on Windows).
using KitNativeHandle = void*;

// The flags and modes the calls take, each comment naming its call.
enum : int {
  KIT_DBLCLKS = 8,          // KitOpenWindow: the window's class receives double clicks
  KIT_KEYS = 16,            // KitOpenWindow: the window queues its key messages (KitNextKeyMessage)
  KIT_CLOSE_REQUESTS = 32,  // KitOpenWindow: the system's close request is queued, not obeyed
  KIT_NATIVE_FRAME = 64,    // KitOpenWindow: the whole window is client area whatever sizing frame
                            //   its style gives it (WM_NCCALCSIZE); maximized, it fills its
                            //   monitor's work area, one pixel short of an edge where a taskbar
                            //   auto-hides; the sizing band (KitSetSizingFrame) sizes it. Since: 0.15.0.
  KIT_TRANSPARENT = 1,     // KitSetBackgroundMode: text leaves the background alone
  KIT_OPAQUE = 2,          // KitSetBackgroundMode: text paints the background colour behind it
  KIT_SOLID = 0,           // line and fill style
};
// KitPutImage's raster operation (the image copied as it is) and KitTextInRect's formats, as GDI
// names them.
constexpr uint32_t KIT_SRCCOPY = 0x00CC0020;
constexpr unsigned KIT_DT_CENTER = 0x01;
constexpr unsigned KIT_DT_VCENTER = 0x04;
constexpr unsigned KIT_DT_SINGLELINE = 0x20;
constexpr int KIT_MOUSE_QUEUE_CAPACITY = 63;
// Since: 0.14.0.
constexpr int KIT_KEY_QUEUE_CAPACITY = 63;
// KitMouseMessage::message of the system's close request (WM_CLOSE's code).
// Since: 0.14.0.
constexpr uint32_t KIT_CLOSE_REQUEST = 0x0010;
// The encodings of the kit's texts (KitSetTextEncoding), as the Windows code pages name them: the
// system's code page (CP_ACP) and UTF-8 (CP_UTF8).
// Since: 0.14.0.
constexpr int KIT_TEXT_ANSI = 0;
constexpr int KIT_TEXT_UTF8 = 65001;
// The largest canvas and image: each side, and width * height (128 MiB of 32-bit pixels, which a
// 32-bit process can still address and whose byte count fits its size_t).
constexpr int KIT_MAX_SIDE = 16384;
constexpr int KIT_MAX_PIXELS = 1 << 25;

// The version of the library the program is linked with, which may differ from the headers' it was
// compiled with (TARNWICK_VERSION, platform/tarnwick_version.h) when the library was built apart.
// Returns: TARNWICK_MAKE_VERSION(major, minor, patch) of the library; KitVersionString its
//   "MAJOR.MINOR.PATCH", a static text.
// Thread: any, at any time, before the first window too.
// Since: 0.14.0.
int KitVersion();
const char* KitVersionString();

// Window. On Windows the window's class shows the program's icon resource 1 (in the taskbar and
// Alt+Tab; a program that wants its icon there gives it that id) and the system's default icon
// when the program has none. A window still open is closed first, and has gone, its thread
// included, before the new one opens. When the system cannot make the window, KitOpenWindow
// returns null: no window and no thread are left, the canvas is empty and the mouse queue hands
// out empty messages. KitCloseWindow returns once the window and its thread are gone.

// Opens the kit's window, shown, with a canvas of width x height client pixels, and gives it a
// thread of its own that runs its message loop. The window has a caption, a system menu and a
// minimize box, a frame the user cannot size, the program's file name (without folder and
// extension) as its text, and the system's default position. flags: KIT_DBLCLKS for double clicks
// (WM_LBUTTONDBLCLK and its kin); KIT_KEYS to queue the window's key messages for
// KitNextKeyMessage; KIT_CLOSE_REQUESTS to queue the system's close request (below); other bits
// are ignored.
//
// The canvas starts black, with a fresh drawing state, as the current target (also when an image
// was), with batch drawing off, no least window size and empty mouse and key queues.
//
// The system's close request (the caption's close button, Alt+F4, the window menu, the taskbar,
// WM_CLOSE from another program) calls nothing of the program's: the kit closes the window and
// ends the process with std::exit(0) from the window thread, whose exit handlers and static
// destructors run there while the program's threads may still be drawing (the kit's state stays
// intact for them). With KIT_CLOSE_REQUESTS the window stays and the request waits for the reader
// of the mouse queue instead: KitNextMouseMessage hands it out as a message of its own
// (KIT_CLOSE_REQUEST), before any mouse message queued, and the program decides (KitCloseWindow,
// or nothing, and the window stays). Requests that come while one waits are one request;
// KitFlushMouseMessages leaves it waiting; a window that closes takes it with it. A window
// destroyed, or a message loop ended, behind the kit's back ends the process as above either way.
//
// Returns: the native handle of the window (its HWND on Windows) once it is shown; null when the
//   system could not make the window (or its thread).
// Errors: a side <= 0, a size beyond KIT_MAX_SIDE or KIT_MAX_PIXELS, or a canvas whose memory
//   cannot be had give an empty 0 x 0 canvas, and the window is made for it. A window still open
//   is closed first (its thread ended, readers of its queue woken with empty messages). On null:
//   no window and no thread are left, the canvas is empty and the mouse queue hands out empty
//   messages, as after KitCloseWindow.
// Thread: any, one opening at a time: two openings at once are not serialised and may both make a
//   window (the frame window serialises its own). It waits for the window thread to show the
//   window, and for the thread of a window still open to end. A KitCloseWindow made on another
//   thread while the new window is being made finds none to close.
// Lifetime: the handle is valid until the window closes. The window thread owns the window: close
//   it with KitCloseWindow, never with DestroyWindow.
// Not for a program with a frame window open: the frame makes this call itself
// (frame/frame_window.h).
KitNativeHandle KitOpenWindow(int width, int height, int flags);
// Returns: the native handle of the window open now; null before the first opening and after an
//   opening that failed, and on Windows after KitCloseWindow too (the simulated host keeps its
//   last window's handle).
// Thread: any; it takes no kit lock.
// Lifetime: as KitOpenWindow's handle.
KitNativeHandle KitWindowHandle();
// The dots per inch of the display the window is on (96 at 100 %, 144 at 150 %, 192 at 200 %), so
// that a program can draw its lengths at the display's scale: on Windows GetDpiForWindow where the
// system has it, else the screen's LOGPIXELSX. With no window open, the DPI a window opens at on
// the primary display (GetDpiForSystem, else LOGPIXELSX), so that a program can size its window
// before it opens it.
// Returns: the DPI, within [KIT_MIN_DPI, KIT_MAX_DPI]; KIT_DEFAULT_DPI when the system gives none.
// Thread: any; it takes no kit lock.
// Since: 0.14.0.
enum : int { KIT_DEFAULT_DPI = 96, KIT_MIN_DPI = 48, KIT_MAX_DPI = 960 };
// Since: 0.14.0.
int KitWindowDpi();
// Hides and closes the window; the canvas, its drawing state and the images stay, and drawing
// goes on into the canvas, which no flush presents until a window opens again. Readers of the
// mouse and key queues get what was queued, then empty messages; a close request that waited goes.
//
// Returns: once the window and its thread are gone.
// Errors: with no window open it does nothing, so a second call does nothing.
// Thread: any. It waits for the window thread to destroy the window, also while that thread runs a
//   modal loop (a drag by the caption); the window thread takes none of the program's locks.
// Not for a program with a frame window open: the frame makes this call itself
// (frame/frame_window.h).
void KitCloseWindow();
// The least client area the system gives the window of the kit, whoever sizes it (the user,
// another program, the program itself), in the frame the window has; 0 x 0, as a window opens,
// leaves the system's own least size; a side is taken within [0, KIT_MAX_SIDE]. A minimized
// window is the system's to size.
//
// Returns: nothing; the least size holds from the window's next size change on (a window smaller
//   now keeps its size until then).
// Errors: a side below 0 is taken as 0, one above KIT_MAX_SIDE as KIT_MAX_SIDE. It holds for the
//   window open now only: every KitOpenWindow starts with none, so a call with no window open
//   holds for no window.
// Thread: any; it takes no kit lock.
// Not for a program with a frame window open: the frame makes this call itself
// (frame/frame_window.h).
void KitSetLeastWindowSize(int width, int height);
// For a window opened with KIT_NATIVE_FRAME whose style has a sizing frame (WS_THICKFRAME): the
// band along its edges, `band` pixels deep, where the window answers the system's hit test with
// the edges' codes (HTLEFT, HTTOP, ... HTBOTTOMRIGHT), the corners' within `corner` pixels of a
// corner along each edge, so that the system's own sizing loop sizes it from every edge and corner.
// The band lies inside the client area and before the parts (KitSetParts); it is not answered while
// the window is maximized or minimized.
// Returns: nothing; the next hit test answers so.
// Errors: a band <= 0 answers none; each length is held to [0, KIT_MAX_SIDE]. Every KitOpenWindow
//   starts with none; a window opened without KIT_NATIVE_FRAME never answers one.
// Thread: any; it takes no kit lock.
// Not for a program with a frame window open: the frame makes this call itself
// (frame/frame_window.h).
// Since: 0.15.0.
void KitSetSizingFrame(int band, int corner);
// Sizes the window, where it stands, to an outer size of width x height together with the next
// flush: the window's own thread gives the window that size and shows it the flushed frame in one
// go, as a window sized from its own window procedure is shown, and the caller goes on at once.
// For a program that sizes its window itself (one whose frame it took off, which KitResize leaves
// alone) and resizes its canvas as it goes: a SetWindowPos from another thread waits while the
// window thread sizes the window, and the screen may show the new size before the frame drawn for
// it.
//
// Returns: nothing; the size is asked at the next KitFlushBatch (or, with batch drawing off, the
//   next automatic refresh), which returns without waiting for the window thread. A later call
//   before that flush replaces the size. The window takes it in the frame it has, held to its
//   least size (KitSetLeastWindowSize) and the system's largest, at the top of the z-order.
// Errors: a side below 1 is taken as 1, one above KIT_MAX_SIDE as KIT_MAX_SIDE. With no window
//   open nothing is sized: a flush then drops the size, and an opening forgets it.
// Thread: any; under the kit lock.
// Since: 0.14.0.
void KitSizeWindow(int width, int height);
// A modal message box owned by the window (MessageBoxA with the window as owner, the text and
// the caption in the kit's text encoding, MessageBoxW for UTF-8; the MB_ type as given), made by
// the window's own thread while the caller waits: it opens as a window's own box does, active
// with the keyboard on its default button, and as soon as one made in the window procedure.
//
// Returns: the id of the button chosen (IDOK 1, IDCANCEL 2, ...); 0 when there is no window, the
//   box could not be shown, or it ended without an answer (the window closed, or a WM_QUIT reached
//   the window's thread, which then ends the process as it does without a box).
// Errors: null text or caption is taken as "". One box at a time: while one is open, another
//   thread's call returns 0 at once and shows nothing.
// Thread: any; the caller waits, holding no kit lock, so it must not hold a lock that a drawing
//   thread the box's answer depends on waits for. The window thread's repaints go on meanwhile.
// Since: 0.14.0.
int KitMessageBox(const char* text, const char* caption, unsigned type);

// The window menu's items, for KitWindowMenu's `enabled`: bits of one unsigned.
// Since: 0.14.0.
enum : unsigned {
  KIT_MENU_RESTORE = 1u << 0,
  KIT_MENU_MOVE = 1u << 1,
  KIT_MENU_SIZE = 1u << 2,
  KIT_MENU_MINIMIZE = 1u << 3,
  KIT_MENU_MAXIMIZE = 1u << 4,
  KIT_MENU_CLOSE = 1u << 5,
};
// Shows the window's menu, for a program that draws its own caption: the system's own items for
// restore, move, size, minimize, maximize, a separator and close, in that order and with the
// system's texts in the program's language (the close item without its shortcut, as the program
// decides what a close from the menu does), those not in `enabled` greyed. Its top-left corner
// lies at the client point (x, y); the window thread shows it, as the window's own, while the
// caller waits. Nothing is run: the caller does what the command says (a move or a size is the
// system's keyboard loop, started by posting WM_SYSCOMMAND with it to the window).
//
// Returns: the command chosen, as WM_SYSCOMMAND's: SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE,
//   SC_MAXIMIZE or SC_CLOSE; 0 when the menu was dismissed, there is no window, or the menu could
//   not be shown.
// Errors: bits beyond KIT_MENU_CLOSE are ignored; a point off the screen is moved onto it by the
//   system. One menu or box at a time: while one is open, another thread's call returns 0 at once.
// Thread: any, as KitMessageBox.
// Since: 0.14.0.
int KitWindowMenu(int x, int y, unsigned enabled);

// The parts of a caption a program draws itself, as the system's tooltips and accessibility show
// them: roles and states with the values Windows' accessibility gives them.
// Since: 0.14.0.
enum : int32_t {
  KIT_ROLE_TITLEBAR = 0x01,    // ROLE_SYSTEM_TITLEBAR
  KIT_ROLE_PUSHBUTTON = 0x2B,  // ROLE_SYSTEM_PUSHBUTTON
};
// Since: 0.14.0.
enum : uint32_t {
  KIT_STATE_UNAVAILABLE = 0x01,  // STATE_SYSTEM_UNAVAILABLE: shown, does nothing
  KIT_STATE_PRESSED = 0x08,      // STATE_SYSTEM_PRESSED
  KIT_STATE_HOT = 0x80,          // STATE_SYSTEM_HOTTRACKED: under the pointer
  KIT_STATE_INVISIBLE = 0x8000,  // STATE_SYSTEM_INVISIBLE: not on the screen (a minimized window's). Since: 0.15.0.
};
// What the window answers the system's hit test (WM_NCHITTEST) with over a part: the system's own
// code for a caption button, so that the system offers over it what it offers over a native
// caption's (on Windows 11, the snap layouts over the maximize button), or the client area's.
// Since: 0.15.0.
enum : int32_t {
  KIT_HIT_CLIENT = 0,     // the client area's answer, as everywhere else in the window
  KIT_HIT_MINBUTTON = 8,  // HTMINBUTTON
  KIT_HIT_MAXBUTTON = 9,  // HTMAXBUTTON
  KIT_HIT_CLOSE = 20,     // HTCLOSE
};
// Since: 0.14.0.
constexpr int KIT_MAX_PARTS = 8;
constexpr int KIT_MAX_PART_NAME = 63;  // bytes, without the terminating zero
// Since: 0.14.0.
struct KitPart {
  KitRect rect;      // client pixels, right and bottom excluded
  const char* name;  // in the kit's text encoding (KitSetTextEncoding); copied
  int32_t role;      // KIT_ROLE_*
  uint32_t state;    // KIT_STATE_* bits
  int32_t hit = KIT_HIT_CLIENT;  // KIT_HIT_*; any other value is KIT_HIT_CLIENT. Since: 0.15.0.
};
// Tells the kit what the parts of the window's caption are, replacing what it was told before.
// A push button that is not unavailable shows its name as a tooltip when the pointer rests on it
// for the system's hover time; the tooltip goes when the pointer leaves it or presses. On
// Windows, accessibility clients (screen readers through Active Accessibility, and UI Automation
// clients) see the parts as the window's children, and the default action (UI Automation's
// Invoke) of a push button that is not unavailable queues a KIT_EVENT_PART_ACTION event with the
// part's index in `parts` (KitNextEvent), for the program to do what a click on it does.
//
// Over a part whose `hit` is a caption button's (and the window not minimized), the window answers
// the system's hit test with that code, and the system then sends the mouse messages there as
// non-client ones: the kit queues each as the mouse message it stands for, in client coordinates
// (WM_NCLBUTTONDOWN as WM_LBUTTONDOWN, WM_NCMOUSEMOVE as WM_MOUSEMOVE...), and keeps it from the
// system's own handling of caption buttons (which would draw its buttons and act on its own). When
// the pointer leaves such a part for outside the window, or for what is not the window's, a
// WM_MOUSEMOVE at the pointer's place is queued (WM_NCMOUSELEAVE), so that its hover ends as it
// ends where the pointer moves on within the client area. Where parts overlap, the first in
// `parts` with a hit code answers.
//
// Returns: nothing; the window's tooltips and accessible parts follow at once.
// Errors: a count <= 0 or null parts clears them; parts past KIT_MAX_PARTS are ignored, names past
//   KIT_MAX_PART_NAME bytes are cut, a null name is "". A call that changes nothing costs a
//   comparison. With no window open they are kept for none: every KitOpenWindow starts with none.
// Thread: any; it reads the text encoding under the kit lock, and keeps the parts under a small
//   lock of their own, so the window thread never waits for drawing to read them.
// Lifetime: parts and their names are read during the call only.
// Not for a program with a frame window open: the frame makes this call itself
// (frame/frame_window.h).
// Since: 0.14.0.
void KitSetParts(const KitPart* parts, int count);

// Presenting.

// Turns batch drawing on: from now on the window is shown the canvas only at KitFlushBatch, never
// a pass half drawn. Before it, the window thread presents what changed on its own, at most every
// 16 ms.
// Returns: nothing; batch drawing stays on until the next KitOpenWindow, which turns it off.
//   There is no call that ends it.
// Errors: none; a second call does nothing more. Called before KitOpenWindow it holds for no
//   window: the opening turns it off.
// Thread: any; under the kit lock.
void KitBeginBatch();
// Shows the canvas as it now is, whatever the current target is: what changed since the last
// flush is presented, and nothing when nothing did. Works alike with batch drawing on or off.
// Returns: once what changed has been handed to the window system; on Windows, when something was
//   presented, after a wait of no time that lets the system show it at once. With a window size
//   asked (KitSizeWindow) the frame goes to the window's thread with the size instead, and the
//   flush returns at once: that thread sizes the window and shows the whole frame.
// Errors: with no window open it presents nothing and forgets what changed (the next window is
//   shown its whole canvas). When the memory for the window's copy of the frame cannot be had,
//   nothing is presented and what changed is kept for the next flush.
// Thread: any; under the kit lock, and the last flushed frame's own lock while it copies. The
//   window thread's repaints never wait for a drawing call, only for a flush's copy.
void KitFlushBatch();

// Targets. Resizing the canvas (a null image) also sizes the window so that its client area is
// the canvas, in the frame the window has; a window whose frame its program took off is the
// program's to size, and the kit leaves it as it stands.
//
// Resizes the image, or the canvas when image is null, keeping the picture at the top-left; new
// area takes the target's background colour. The target keeps its drawing state.
// Returns: nothing; KitGetCanvasSize and KitImage::Width/Height tell whether the size was taken.
// Errors: a side <= 0, a size beyond KIT_MAX_SIDE or KIT_MAX_PIXELS, or pixels whose memory cannot
//   be had change nothing: neither the target nor the window. The canvas resized with no window
//   open sizes no window.
// Thread: any; under the kit lock, then, for the canvas, the window is sized with no lock held, as
//   sizing it waits for the window thread.
// Lifetime: image is read during the call only.
// Not on the canvas (null) for a program with a frame window open: the frame sizes it
// (frame/frame_window.h).
void KitResize(KitImage* image, int width, int height);
// The canvas's size: what the opening and the last resize of the canvas that took effect gave it.
// A resize refused for its size or for want of memory leaves it as it was, which is how a program
// tells whether the canvas took the size it asked for.
// Returns: the size in *width and *height; 0 x 0 until the canvas is first sized (an opening or a
//   KitResize), and after an opening that failed. A closed window's canvas keeps its size.
// Errors: a null pointer is skipped; the other one is still written.
// Thread: any; under the kit lock.
// Lifetime: the pointers are written during the call only.
void KitGetCanvasSize(int* width, int* height);
// Returns: the current target: the image drawing goes to, or null for the canvas.
// Thread: any; under the kit lock. The target is the whole process's, not the calling thread's.
KitImage* KitGetTarget();
// Makes image the target of the drawing state calls and the drawing calls below; null makes it
// the canvas.
// Returns: nothing.
// Errors: none is caught: image must be a live KitImage (or null).
// Thread: any; under the kit lock. The target is the whole process's: a thread that sets it while
//   another draws sends that thread's drawing there too, so both hold a lock of their own around
//   each sequence (the frame window's FrameLock()).
// Lifetime: the image is kept as the target until the next KitSetTarget, the next KitOpenWindow
//   or its own destruction, which each make the canvas the target again. It must stay where it is
//   meanwhile.
void KitSetTarget(KitImage* image);

// Drawing state of the current target.
//
// Each target, the canvas and every image, has its own state, which these calls change and the
// drawing calls below read. A fresh state (a new image, a copy made, the canvas at KitOpenWindow):
// line, fill and text colour 0xFFFFFF, background colour 0x000000, line thickness 1, background
// mode KIT_OPAQUE. A target keeps its state through resizes and assignments.
//
// Returns: nothing.
// Errors: none; every colour is taken (its top byte is ignored).
// Thread: any; under the kit lock, on the current target as it is at the call.
void KitSetLineColor(uint32_t color);
void KitSetFillColor(uint32_t color);
void KitSetTextColor(uint32_t color);
void KitSetBackgroundColor(uint32_t color);
// Sets the thickness of lines and outlines, in pixels; lines are solid only, so style, pattern and
// count are not kept. A line thicker than 1 takes every pixel within thickness / 2 of it (round
// ends and corners).
// Returns: nothing.
// Errors: a thickness below 1 is taken as 1.
// Thread: any; under the kit lock, on the current target.
// Lifetime: pattern is never read, and may be null.
void KitSetLineStyle(int style, int thickness, const uint32_t* pattern, int count);
// Fills are solid only: the call is accepted and changes nothing.
// Returns: nothing.
// Thread: any; it takes no lock.
// Lifetime: pattern is never read or kept, and may be null.
void KitSetFillStyle(int style, long hatch, KitImage* pattern);
// The height of the font text is drawn in on the current target, in pixels (the cell height, as
// CreateFont takes a positive height); a target starts with KIT_DEFAULT_FONT_HEIGHT, 16. The kit
// has one face ("System"): a program scaling its text for the display's DPI asks for a taller one.
// Returns: nothing.
// Errors: a height below 1 is taken as 1, one above KIT_MAX_FONT_HEIGHT as KIT_MAX_FONT_HEIGHT.
// Thread: any; under the kit lock, on the current target.
// Since: 0.14.0.
enum : int { KIT_DEFAULT_FONT_HEIGHT = 16, KIT_MAX_FONT_HEIGHT = 256 };
// Since: 0.14.0.
void KitSetFontHeight(int height);
// Returns: the font height of the current target (KitSetFontHeight).
// Thread: any; under the kit lock.
int KitGetFontHeight();
// KIT_OPAQUE: text paints the background colour over its whole box behind the glyphs; any other
// value (KIT_TRANSPARENT): only the glyphs are painted.
// Returns: nothing.
// Errors: a value other than the two is taken as KIT_TRANSPARENT.
// Thread: any; under the kit lock, on the current target.
void KitSetBackgroundMode(int mode);

// Drawing on the current target, clipped to it.
//
// For every drawing call: coordinates anywhere in int are taken and what falls outside the target
// is clipped (an empty target draws nothing); both corners of a rectangle, in either order, and
// both ends of a line are drawn. A call on the canvas shows at the next flush (with batch drawing
// off, also at the window thread's next refresh); a call on an image shows wherever the image is
// copied afterwards.
// Returns: nothing.
// Thread: any; each call runs whole under the kit lock, with the current target and its state as
//   they are at the call.

// Fills the whole target with its background colour.
void KitClear();
// A line from (x1, y1) to (x2, y2) in the line colour and thickness.
void KitLine(int x1, int y1, int x2, int y2);
// The outline of the rectangle in the line colour and thickness, centred on its edges.
void KitRectangle(int left, int top, int right, int bottom);
// The rectangle filled with the fill colour, then its outline as KitRectangle draws it.
void KitFillRectangle(int left, int top, int right, int bottom);
// The rectangle filled with the fill colour, with no outline.
void KitSolidRectangle(int left, int top, int right, int bottom);
// One line of narrow text in the kit's text encoding (KitSetTextEncoding: the system's code page
// unless the program asked for UTF-8) whose box has its top-left at (x, y), in the text colour, on
// the background colour in KIT_OPAQUE mode.
// Errors: a null text draws nothing, and so does an empty one; the kit breaks no lines. On Windows
//   a line wider than 2^26 pixels (GDI's coordinates) draws nothing.
// Lifetime: text is read during the call only (the kit copies what it keeps of it).
void KitTextAt(int x, int y, const char* text);
// One line of text placed in the rectangle as DrawText places it, and clipped to it. format:
// KIT_DT_CENTER centres it across, else it starts at the left (DT_RIGHT, 0x02: it ends at the
// right); KIT_DT_VCENTER centres it down, else it starts at the top (DT_BOTTOM, 0x08: it ends at
// the bottom); DT_NOCLIP (0x100) clips it to the target alone. Every format is drawn as one line,
// with or without KIT_DT_SINGLELINE; other bits are ignored.
// Errors: a null text or a null rect draws nothing; otherwise as KitTextAt.
// Lifetime: text and rect are read during the call only.
void KitTextInRect(const char* text, const KitRect* rect, unsigned format);
// Copies the whole image with its top-left at (x, y); the image may be the target itself.
// Errors: a null image, or a rop other than KIT_SRCCOPY, draws nothing; an empty image draws
//   nothing.
// Lifetime: image is read during the call only: later changes to it do not show where it was
//   copied.
void KitPutImage(int x, int y, const KitImage* image, uint32_t rop);

// Mouse queue.
//
// The window thread queues the window's mouse messages as they come, at most
// KIT_MOUSE_QUEUE_CAPACITY of them: while the queue is full, new ones are dropped. The queue has a
// lock of its own, held for a few instructions, so it never waits for drawing, and drawing never
// waits for it.
//
// The queue holds the window's other events too, for a program that draws its own caption and
// lays itself out (a frame window's tracking thread), each of a kind of its own with fields of its
// own (KitEvent, below), taken with KitNextEvent. KitNextMouseMessage gives the mouse messages
// alone (and the close request, as said there), and passes the other events by.

// The kinds of the window's events, the one list of them: a reader that switches on the kind
// without a default case is told by its compiler (-Wswitch) of a kind it does not handle. Since:
// 0.14.0.
enum KitEventKind : uint32_t {
  KIT_EVENT_NONE = 0,           // no event will come: the window is gone, or its opening failed
  KIT_EVENT_MOUSE = 1,          // `mouse`: one of the window's mouse messages (0x200-0x20A)
  KIT_EVENT_CLOSE_REQUEST = 2,  // the system's close request (a window opened with KIT_CLOSE_REQUESTS)
  KIT_EVENT_MENU_KEY = 3,       // the keyboard asked for the window menu (Alt+Space, Shift+F10, the
                                // menu key, F10) of a window with no caption of the system's
                                // (no WS_CAPTION): the program shows it (KitWindowMenu)
  KIT_EVENT_SYSTEM_SIZE = 4,    // `width` x `height`: a client size the system's own sizing loop
                                // gave (a keyboard size), which delivers no mouse message meanwhile;
                                // sizes outside the loop are not queued, but for a window opened
                                // with KIT_NATIVE_FRAME, which the system sizes itself (Aero Snap,
                                // Win+arrows), every size and maximize is
  KIT_EVENT_DPI_CHANGE = 5,     // `dpi`: the system's DPI for the window changed (a move to a display
                                // of another scale); the window has the size the system suggests
                                // for it already, and KitWindowDpi gives the DPI from now on
  KIT_EVENT_PART_ACTION = 6,    // `part`: an accessibility client asked for the default action of
                                // the part at that index of KitSetParts's list (on Windows)
  KIT_EVENT_WAKE = 7,           // nothing happened: the reader was woken (KitWakeEventReader), to
                                // look at something of its own (a flag that says to stop)
  KIT_EVENT_ACTIVATION = 8,     // `active`: the window became the active one (1) or stopped being it
                                // (0), as the message said (any program can send it one: the
                                // system's GetForegroundWindow says which is). Since: 0.15.0.
  KIT_EVENT_SYSTEM_COLORS = 9,  // the system's colours or its high-contrast setting may have changed
                                // (WM_SYSCOLORCHANGE, WM_SETTINGCHANGE). Since: 0.15.0.
};
// One event; the fields its kind names hold its values, the others are 0. Since: 0.14.0.
struct KitEvent {
  KitEventKind kind;
  KitMouseMessage mouse;
  int32_t width;
  int32_t height;
  int32_t dpi;
  int32_t part;
  int32_t active;  // Since: 0.15.0.
};

// Returns: the oldest queued mouse message, taken off the queue (the events of other kinds queued
//   before it are passed by and dropped); it waits while none is queued. A close request that
//   waits (a window opened with KIT_CLOSE_REQUESTS) comes first, as a message whose
//   code is KIT_CLOSE_REQUEST and whose other fields are 0. Once the window is closed, or an
//   opening failed, and the queue is empty, no message can come: it gives an empty message
//   (message 0) at once, and does so until a window opens again.
// Errors: before the first window opens it waits, for a message of the window opened next (or an
//   empty one, should that opening fail). On a thread other than the one that claimed the queue
//   (KitClaimMouseQueue: a frame window's tracking thread) it gives an empty message at once and
//   takes nothing; a Debug build stops there (assert).
// Thread: any; several readers each get messages of their own. It may wait long: call it holding
//   no lock another thread needs (the frame window's tracking thread waits with FrameLock()
//   released).
KitMouseMessage KitNextMouseMessage();
// Returns: the oldest queued event, of any kind, taken off the queue; it waits while none is
//   queued. A close request that waits comes first, then a wake-up (KitWakeEventReader). Once the
//   window is closed, or an opening failed, and the queue is empty, it gives KIT_EVENT_NONE at
//   once, until a window opens again.
// Errors: as KitNextMouseMessage's: on a thread other than the one that claimed the queue it gives
//   KIT_EVENT_NONE at once and takes nothing (a Debug build stops there).
// Thread: any; it may wait long: call it holding no lock another thread needs. Since: 0.14.0.
KitEvent KitNextEvent();
// Copies the queued events, oldest first, without taking them: what came in while the reader was
// busy, for it to look at before it decides (a frame window looks there for the press that ended
// its icon's menu).
// Returns: how many were copied, at most `capacity` (KIT_MOUSE_QUEUE_CAPACITY holds them all); the
//   close request and a wake-up, which wait beside the queue, are not among them. 0 for a null
//   `events` or a capacity <= 0.
// Errors: on a thread other than the one that claimed the queue it copies nothing and gives 0 (a
//   Debug build stops there).
// Thread: any; it takes the queue's lock only. Since: 0.15.0.
int KitPeekEvents(KitEvent* events, int capacity);
// Wakes the queue's reader once: its KitNextEvent (waiting or next) gives KIT_EVENT_WAKE; a
// KitNextMouseMessage passes it by. Wake-ups before the reader took one are one.
// Thread: any; it takes the queue's lock only. Since: 0.14.0.
void KitWakeEventReader();
// Drops every queued mouse message, and the other input that asks for an action (the menu key, a
// part's default action); readers that wait go on waiting for the next one. What the system tells
// of the window stays, in order (a DPI change, a size of its sizing loop), and so does a close
// request that waits (KIT_CLOSE_REQUESTS) and a wake-up.
// Returns: nothing.
// Errors: on a thread other than the one that claimed the queue (below) it drops nothing, and a
//   Debug build stops there (assert); KitNextMouseMessage likewise gives an empty message at once.
// Thread: any; under the queue's lock.
void KitFlushMouseMessages();
// Makes the calling thread the mouse queue's only reader until it releases it or a window opens
// again: a frame window's tracking thread claims it, so that no other thread takes its messages.
// While claimed, other threads' KitNextMouseMessage and KitFlushMouseMessages take nothing (see
// above). A program that opens a frame window takes its mouse through the record's on_client_mouse.
// Returns: true when the calling thread holds the claim (it did already, or none held it); false
//   when another thread does.
// Thread: any; under the queue's lock. Since: 0.14.0.
bool KitClaimMouseQueue();
// Gives up the calling thread's claim; nothing when it holds none. Thread: any. Since: 0.14.0.
void KitReleaseMouseQueue();

// Key queue: only for a window opened with KIT_KEYS; without it the window queues no key and
// these calls find none.
//
// The window thread queues the window's WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP and
// WM_CHAR as they come (the keys go to the window while it is active), at most
// KIT_KEY_QUEUE_CAPACITY of them: while the queue is full, new ones are dropped. It hands every
// one on to the system too, so the system's own keys keep their meaning (Alt+F4 asks the window to
// close). The queue shares the mouse queue's small lock but not its readers: a thread waiting for
// a key is woken by keys only, and one waiting for the mouse by the mouse only.

// Returns: the oldest queued key message, taken off the queue; it waits while none is queued. Once
//   the window is closed, or an opening failed, and the queue is empty, it gives an empty message
//   (message 0) at once, as KitNextMouseMessage does; so it does for a window opened without
//   KIT_KEYS, which queues none.
// Errors: before the first window opens it waits, for a key of the window opened next (or an empty
//   message, should that window not take keys or its opening fail).
// Thread: any; it may wait long, so call it holding no lock another thread needs.
// Since: 0.14.0.
KitKeyMessage KitNextKeyMessage();
// Takes the oldest queued key message without waiting: for a program's loop that reads the keys
// once a pass.
// Returns: true with the message in *message; false, with *message untouched, when none is queued.
// Errors: a null message takes nothing and gives false.
// Thread: any; under the queues' lock.
// Lifetime: *message is written during the call only.
// Since: 0.14.0.
bool KitTakeKeyMessage(KitKeyMessage* message);

// Text encoding.
//
// The kit's texts (KitTextAt, KitTextInRect, KitMessageBox, KitSetWindowText) are in the system's
// code page (KIT_TEXT_ANSI, the Windows "A" calls) unless the program asks for UTF-8
// (KIT_TEXT_UTF8): then each text is turned into UTF-16 (MultiByteToWideChar) and drawn, shown and
// given to the window through the wide "W" calls, so that any character the font has shows as
// written whatever the system's code page. Bytes that are no UTF-8 show as the replacement
// character U+FFFD, one for each.

// Sets the encoding of every text the kit takes from then on, for the whole process and every
// window (an opening does not change it); what was drawn before stays as it was drawn.
// Returns: nothing.
// Errors: any value but KIT_TEXT_UTF8 is taken as KIT_TEXT_ANSI.
// Thread: any; under the kit lock. It is the whole process's: a thread that changes it while
//   another draws text changes that thread's text too, so set it once, before the window opens.
// Since: 0.14.0.
void KitSetTextEncoding(int encoding);
// Returns: the encoding the kit's texts are taken in: KIT_TEXT_ANSI until KitSetTextEncoding asks
//   for KIT_TEXT_UTF8.
// Thread: any; under the kit lock.
int KitGetTextEncoding();
// Gives the window its text (its caption, the taskbar's and Alt+Tab's name for it), in the kit's
// text encoding: SetWindowTextA, or for UTF-8 SetWindowTextW of the text turned into UTF-16.
// Returns: nothing.
// Errors: with no window open it does nothing; a null text is taken as "".
// Thread: any but the window thread's own message handling; it takes no kit lock while the window
//   thread sets the text.
// Lifetime: text is read during the call only.
// Since: 0.14.0.
void KitSetWindowText(const char* text);
