// The frame window's record, layout, button faces and painting: a kit window whose caption and
// border the program draws itself.
//
// The calls below say, as platform/kit.h's do, what they return (Returns), what bad arguments and
// calls out of order do (Errors), which threads may call them and under which lock (Thread), and
// how long what they take must live (Lifetime). None of them checks its record in a release build:
// a null record, or one that InitFrameWindow has not been given, is the caller's fault; a Debug
// build stops at a null one (assert). Those that
// paint or render draw through the kit's current target and change its drawing state, and none
// takes a lock of its own: while a frame window's tracking thread runs, hold FrameLock()
// (frame/frame_lock.h) around each call and the drawing sequence it belongs to.
//
// The kit calls that are the frame's own while a frame window is open, from OpenFrameWindow until
// CloseFrameWindow (a program that makes them breaks the frame):
//  - KitNextMouseMessage, KitFlushMouseMessages, KitNextEvent, KitPeekEvents, KitClaimMouseQueue and
//    KitReleaseMouseQueue: the mouse queue is the tracking thread's (it claims it, and another
//    thread's read takes nothing: a Debug build stops there; a claim of the program's would leave
//    the tracking thread none, and it would end). A program takes its client area's mouse through
//    on_client_mouse.
//  - KitOpenWindow and KitCloseWindow: they would close the frame's window under it. Open and
//    close it with OpenFrameWindow and CloseFrameWindow.
//  - KitResize(nullptr, ...) and KitSetLeastWindowSize: the canvas and the native window's size
//    are the frame's. Set width and height and call ApplyFrameSize (under FrameLock()).
//  - KitSetParts and KitSetSizingFrame: the frame tells the kit the caption's parts, their hit
//    codes and the sizing band at each message.
//  - KitBeginBatch is called by the opening; KitSetTarget away from the canvas only inside
//    FrameLock(), and back before it is released: the tracking thread draws on the current target.
// The window stays where the system put it (its default place). A program may move it: SetWindowPos
// on its handle with SWP_NOSIZE (and SWP_NOZORDER to keep its place in the z-order), from any
// thread; a size given so is followed at the next mouse message, as any size the system gives, but
// the frame's own sizes go through ApplyFrameSize. Its style, its class and its window procedure
// are the kit's and the frame's: a program changes none of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/kit.h"
#include "platform/native_window.h"

// A rectangle in canvas pixels, laid out exactly as the Win32 RECT.
struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(Rect) == sizeof(RECT), "Rect must have the layout of RECT");
static_assert(offsetof(Rect, left) == offsetof(RECT, left) && offsetof(Rect, top) == offsetof(RECT, top) &&
                  offsetof(Rect, right) == offsetof(RECT, right) && offsetof(Rect, bottom) == offsetof(RECT, bottom),
              "Rect must have the layout of RECT");
static_assert(sizeof(Rect) == sizeof(KitRect), "Rect must have the layout of the kit's text rectangle");

// A coordinate or size worked out in 64 bits, stored back in an int32: beyond its range it
// stops at the nearer end instead of wrapping around, so a window sized at the ends of int gets
// a layout at the ends of int.
// Returns: value within [INT32_MIN, INT32_MAX]. Thread: any; it touches nothing but its argument.
inline int32_t SaturatedInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The same rectangle as the kit takes it for text.
// Returns: a copy of r. Thread: any.
inline KitRect AsKitRect(const Rect& r) { return KitRect{r.left, r.top, r.right, r.bottom}; }

// A callback with no arguments and no result; null selects a button's built-in behaviour.
using FrameCallback = void (*)();

struct FrameWindow;
// The callbacks a program opts in to take the record they serve, so that they reach it, and the
// program's own data through its user_data, without globals. Each runs on the tracking thread,
// without FrameLock() held (take it to draw or to read the record's size); the Thread lines at the
// record's fields below say the rest.
//
// A button's action, with the record: in place of the FrameCallback of the same button.
// Since: 0.14.0.
using FrameWindowCallback = void (*)(FrameWindow* window);
// A mouse message the frame does not use: x and y are client pixels, the message as the kit
// queued it (platform/kit.h). Lifetime: message is valid during the call only.
// Since: 0.14.0.
using FrameMouseCallback = void (*)(FrameWindow* window, const KitMouseMessage* message);
// The system's close request: non-zero closes the window, 0 keeps it.
// Since: 0.14.0.
using FrameCloseRequestCallback = int (*)(FrameWindow* window);

// The three faces a title-bar button shows, in this order.
enum FaceIndex { kFaceNormal = 0, kFaceHover = 1, kFacePressed = 2, kFaceCount = 3 };

// One title-bar button: where it sits and its three pre-rendered faces.
struct TitleButton {
  Rect rect;
  KitImage faces[kFaceCount];  // constructed in FaceIndex order, destroyed in reverse
};

// What FrameWindow::title_mode may hold; any other value draws no title.
constexpr int32_t kTitleLeft = 1;     // left-aligned after the icon's square
constexpr int32_t kTitleCentred = 2;  // centred in the bar

// The frame's lengths are designed at 96 DPI (100 %): the bar 30 pixels high, the buttons 24 wide,
// the glyphs' lines 3 thick, the title's font 16 high. At another DPI each is that length times
// DPI / 96, rounded to the nearest pixel (halves away from zero, as MulDiv rounds), so that the
// frame shows the same size on every display; at 96 DPI every length is exactly the design's.
// Since: 0.14.0.
constexpr int32_t kDesignDpi = 96;
// Returns: a length at from_dpi, at to_dpi: length * to_dpi / from_dpi, rounded, within int32. A
//   DPI below 1 is taken as 96.
// Thread: any; it touches nothing but its arguments.
// Since: 0.14.0.
inline int32_t RescaleForDpi(int64_t length, int32_t from_dpi, int32_t to_dpi) {
  if (from_dpi < 1) from_dpi = kDesignDpi;
  if (to_dpi < 1) to_dpi = kDesignDpi;
  const int64_t scaled = length * to_dpi;
  const int64_t half = from_dpi / 2;
  return SaturatedInt32(scaled >= 0 ? (scaled + half) / from_dpi : -((-scaled + half) / from_dpi));
}
// Returns: a length of the 96-DPI design at dpi (RescaleForDpi from 96).
// Thread: any.
// Since: 0.14.0.
inline int32_t ScaleForDpi(int64_t length, int32_t dpi) { return RescaleForDpi(length, kDesignDpi, dpi); }

// The frame's lengths at 96 DPI, the one table of them: each is drawn at the record's DPI, times
// DPI / 96 (FrameScaled). kBarHeight and kIconInset since 0.13.0, kSizingBand and kSizingCorner
// since 0.15.0, the others since 0.14.0.
constexpr int32_t kBarHeight = 30;             // the title bar's height
constexpr int32_t kIconInset = 3;              // the icon square inside the bar's left, top, bottom
constexpr int32_t kButtonWidth = 24;           // each button, hung from the bar's right end
constexpr int32_t kButtonGap = 2;              // between two buttons
constexpr int32_t kButtonMargin = 2;           // the buttons inside the bar's right, top and bottom
constexpr int32_t kGlyphThickness = 3;         // the glyphs' lines
constexpr int32_t kGlyphInset = 3;             // the maximize, restore and minimize glyphs in a face
constexpr int32_t kRestoreBackFarInset = 10;   // the restore glyph's back square ends this far in
                                               // from the face's right and bottom edges
constexpr int32_t kRestoreFrontNearInset = 8;  // its front square starts this far in from the
                                               // face's left and top (its fill hides the back one)
constexpr int32_t kCornerSide = 10;            // the resizing corner, in from the canvas's right
                                               // and bottom edges, both bounds excluded
constexpr int32_t kLeastWidth = 20;            // the least canvas (the corner resize's limits):
constexpr int32_t kLeastHeightBelowBar = 20;   // its width, and its height below the bar
constexpr int32_t kSizingBand = 4;             // with native_frame: the system's sizing band,
                                               // inside every edge of the window
constexpr int32_t kSizingCorner = 16;          // and its corners, this far along each edge

// One frame window. Constructed with empty images; InitFrameWindow gives every other field its
// value. Never copied: while its window is open the tracking thread holds its address.
//
// Lifetime: the record can be neither copied nor moved. From OpenFrameWindow until its tracking
// thread has ended (StopFrameTracking returns, or a later OpenFrameWindow returns) the tracking
// thread reads and writes it: it must stay alive and in place all that time, also after
// CloseFrameWindow or the built-in close, which do not wait for the thread. Its images are the
// kit's (platform/kit.h), and go with it.
//
// Thread: once the window is open, the tracking thread rewrites width, height, bar and the
// buttons' rectangles under FrameLock(): read them under that lock, and leave them alone but for
// the program's own size change (ApplyFrameSize). The frame only reads the other fields; a program
// that changes one while the window is open does so under FrameLock() (the README's table says
// when each change takes effect).
struct FrameWindow {
  int32_t width;                // the canvas; the native window is one pixel larger each way
  int32_t height;
  const char* title;            // not copied: it must outlive the record (InitFrameWindow)
  KitImage icon;                // copied into the bar while show_icon is non-zero; sized 24 x 24 at
                                //   the opening, so one never drawn on shows a black square
  uint8_t show_icon;
  int32_t title_mode;           // kTitleLeft, kTitleCentred, or any other value for no title
  uint32_t title_color;         // colours are 0x00BBGGRR
  Rect bar;                     // the title bar: 0, 0, width, 30
  uint32_t bar_color;           // the bar and the faces' background (RenderButtonFaces)
  TitleButton close_button;
  FrameCallback on_close;       // null: the built-in close
  TitleButton max_button;       // shown while the window is normal or minimized
  TitleButton restore_button;   // shown in max_button's place while it is maximized
  FrameCallback on_maximize;    // null: the built-in maximize and restore
  TitleButton min_button;
  FrameCallback on_minimize;    // null: the built-in minimize
  uint32_t client_color;
  uint8_t show_border;          // a border round the window and an outline round the client area
  uint32_t border_color;
  int32_t resizable;            // exactly 1: maximizing and the corner resize; any other: neither

  // What a program opts in to; InitFrameWindow makes each null or 0, which leaves the frame
  // exactly as it is without them. The frame never reads user_data: it is the program's, for its
  // callbacks to find their data by.
  // Since: 0.14.0.
  void* user_data;
  // The buttons' actions with the record, each in place of the plain callback of its button when
  // set (then the plain one is not called); null: the plain one, or without it the built-in one.
  // Since: 0.14.0.
  FrameWindowCallback on_close_window;
  FrameWindowCallback on_maximize_window;
  FrameWindowCallback on_minimize_window;
  // Every mouse message the frame does not use: one whose point lies in the client area
  // (FrameClientRect: below the bar, left of the window's right edge), outside the resizing corner
  // of a resizable window, with the message as the kit gave it (buttons, keys held, the wheel).
  // The bar, the buttons and the corner keep theirs, and so does a button that took a message as
  // the follow-up of a press on it (its release runs the button wherever it lies).
  //
  // Thread: called on the tracking thread, once per message, in their order, without FrameLock()
  //   held, and read at every message (set it under FrameLock() while the window is open). It runs
  //   in the iteration of its message, so the buttons and the bar do not answer until it returns:
  //   keep it short (it may take FrameLock() to draw). The messages that queue while it runs are
  //   kept for it (the kit's queue holds KIT_MOUSE_QUEUE_CAPACITY), where the frame's own
  //   iterations drop them. A window it opens itself does not become active: ask KitMessageBox.
  // Errors: null: such a message does nothing, as without the field.
  // Lifetime: the message is valid during the call only.
  // Since: 0.14.0.
  FrameMouseCallback on_client_mouse;
  // The system's close request (Alt+F4, the taskbar, the window menu, WM_CLOSE from another
  // program), in place of the process's end at once: the window is opened so that the kit hands
  // the request to the tracking thread, which calls this. It decides: non-zero closes the window
  // as the built-in close button does (CloseFrameWindow: tracking_stopped becomes 1, which the
  // program's loop watches, and the program ends when it will, its own clean-up run); 0 keeps the
  // window, which goes on as before the request.
  //
  // Thread: called on the tracking thread without FrameLock() held, with this thread's input
  //   attached to the window thread's as for a button's callback: it may wait (a confirmation box,
  //   best asked of KitMessageBox). The window thread never waits for it. Requests that come while
  //   it runs, or while the thread is busy (a button's callback, a corner resize), are one request,
  //   answered once it is free. Once StopFrameTracking has stopped the thread no one answers: a
  //   request then waits, and the window stays until the program closes it (CloseFrameWindow).
  // Errors: read at OpenFrameWindow: set then, the system's close request is the program's until
  //   the window closes; null then, a close request ends the process with exit code 0 at once, as
  //   without the field. Cleared after the opening, a request closes the window as a non-zero
  //   answer does.
  // Since: 0.14.0.
  FrameCloseRequestCallback on_close_request;
  // Non-zero: the window queues its key and character messages for the program, which takes them
  //   with KitNextKeyMessage or KitTakeKeyMessage (platform/kit.h) on a thread of its own (its loop,
  //   once a pass). 0: the window queues no key. Read at OpenFrameWindow.
  // Since: 0.14.0.
  uint8_t queue_keys;
  // Non-zero: the window keeps the system's sizing frame and caption styles (WS_THICKFRAME and
  //   WS_MAXIMIZEBOX when resizable is 1, WS_MINIMIZEBOX and WS_SYSMENU always) with none of the
  //   frame showing: the picture is the same pixel for pixel. The system then knows the window for
  //   what it is: a resizable one sizes from every edge and corner in a band kSizingBand deep
  //   (scaled), through the system's own sizing loop, which the frame follows step by step; it
  //   maximizes to its monitor's work area (one pixel short of an edge where a taskbar auto-hides)
  //   rather than to the system's metrics; and on Windows, Aero Snap, Win+arrows and a drag from a
  //   maximized window's bar come from the system (README: "The system's own frame"). 0: the
  //   window's style is WS_VISIBLE alone. Read at OpenFrameWindow.
  // Since: 0.15.0.
  uint8_t native_frame;
  // Non-zero: while the window is not the active one, the title is drawn in inactive_title_color
  //   and the buttons' glyphs in inactive_glyph_color (their normal faces; hover and pressed keep
  //   theirs), as a native caption dims, repainted at once as the window is activated and
  //   deactivated. 0: the same picture whatever window is active. The colours' defaults (0xAAAAAA,
  //   0xDCDCDC) read beside the active ones (title_color 0x787878, glyphs 0xBEBEBE) as a native
  //   inactive caption reads beside an active one; with other colours of its own a program sets
  //   these too. Read at every repaint of the bar.
  // Since: 0.15.0.
  uint8_t inactive_look;
  uint32_t inactive_title_color;
  uint32_t inactive_glyph_color;
  // Non-zero: the caption follows the system's light or dark app theme (the user's "app mode"):
  //   while it is dark, the bar is drawn dark (0x202020) with a white title, light glyphs and a
  //   grey border, whatever the record's colours, and it follows a change of the theme at once. 0:
  //   the record's colours in either theme. Read at every repaint of the bar.
  // Since: 0.15.0.
  uint8_t follow_app_theme;
  // The frame's, kept while the window is open (read them under FrameLock()): whether the window is
  //   the active one (1 as it opens), whether the system's app theme is dark (dark_theme, followed
  //   with follow_app_theme), and whether the system's high contrast is on, when the bar,
  //   the title, the glyphs and the border take the system's colours (GetSysColor: the active or
  //   inactive caption and its text, the window frame, the highlight for hover and pressed faces)
  //   whatever the record's colours are. Both are followed as the system tells of them; a program
  //   does not set them.
  // Since: 0.15.0.
  uint8_t active;
  uint8_t dark_theme;
  uint8_t high_contrast;

  // The dots per inch the frame's lengths are scaled to (the bar, the buttons, their faces and
  // glyphs, the icon, the title's font, the corner's grip, the least size): the display's, as
  // KitWindowDpi gave it to InitFrameWindow, and the window's own from then on. The tracking thread
  // rewrites it, and the bar and the faces with it, when the window moves to a display of another
  // scale (read it under FrameLock()). A program that sizes its own drawing for the display reads
  // it, or scales with FrameScaled.
  // Since: 0.14.0.
  int32_t dpi;

  FrameWindow() = default;
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;
};

// Returns: a length of the 96-DPI design at the record's DPI (ScaleForDpi with window->dpi).
// Thread: any; under FrameLock() while the window is open, as the tracking thread rewrites dpi.
// Since: 0.14.0.
inline int32_t FrameScaled(const FrameWindow* window, int64_t length) { return ScaleForDpi(length, window->dpi); }
// Returns: how far the icon lies inside the bar's left, top and bottom edges: kIconInset, scaled.
// Thread: as FrameScaled.
// Since: 0.14.0.
inline int32_t FrameIconInset(const FrameWindow* window) { return FrameScaled(window, kIconInset); }

// Gives the record its defaults, lays out its buttons and renders their faces. Every field is
// set: width, height, title, resizable and show_border from the arguments; dpi from KitWindowDpi
// (the display's, before the window opens), and every length below at that DPI (the numbers are
// the 96-DPI ones: at 144 DPI the bar is 45 high, a button 36 x 39); the bar 0, 0, width, 30; show_icon 1 with an icon left as it was (empty in a new record); the title centred in
// 0x787878 on a 0xFFFFFF bar; client colour 0xAA0000, border colour 0x000000; no callbacks, no
// user_data, no keys.
// Returns: nothing; the record is ready for the fields a program sets and for OpenFrameWindow.
// Errors: any width and height are taken: the buttons are laid out at the ends of int without
//   wrapping (SaturatedInt32), a face larger than KIT_MAX_SIDE a side is an empty image, and
//   OpenFrameWindow says what the window makes of a size out of range. A null title draws no title
//   and leaves the native window's text empty. resizable other than 1, even non-zero, disables
//   maximizing and resizing.
// Thread: any, on a record whose window is not open. It renders the faces with the kit's current
//   target switched to images of its own (and back): while another frame window's tracking thread
//   runs, hold FrameLock(), or that thread's face copies land in the scratch images.
// Lifetime: title is kept, not copied: it must outlive the record, as the bar is painted again at
//   every size change.
void InitFrameWindow(FrameWindow* window, int32_t width, int32_t height, const char* title, int32_t resizable,
                     uint8_t show_border);
// Hangs the four buttons from the right end of the bar: close, then maximize and restore in the
// same place, then minimize, 24 pixels wide each, 2 apart and 2 inside the bar's edges (at 96
// DPI; scaled to the record's dpi).
// Returns: nothing; the buttons' rectangles are set, their faces are not rendered again.
// Errors: a bar at the ends of int gives rectangles at the ends of int, not wrapped around.
// Thread: any; under FrameLock() while the window is open (ApplyFrameSize calls it so).
void LayoutFrameWindow(FrameWindow* window);
// Renders the normal, hover and pressed faces of every button into its images, at its
// rectangle's size, on bar_color: call it after changing bar_color, before the window opens.
// Returns: nothing; the kit's current target is what it was before the call.
// Errors: a face of no width or height, or larger than KIT_MAX_SIDE a side, is an empty image;
//   when the memory runs out, a face keeps the picture it had or comes out empty.
// Thread: any; it switches the kit's current target while it renders: while any frame window's
//   tracking thread runs, hold FrameLock().
void RenderButtonFaces(FrameWindow* window);
// Returns: the area below the bar down to the window's bottom edge, as wide as the bar:
//   bar.left, bar.bottom, bar.right, height. As the kit draws both corners of a rectangle, its
//   right column and bottom row lie just outside the canvas.
// Thread: any; under FrameLock() while the window is open, as the tracking thread rewrites the
//   fields it reads.
Rect FrameClientRect(const FrameWindow* window);
// Paints the bar (filled with bar_color, outlined in border_color), its icon when show_icon is
// non-zero, its title as title_mode says in the kit's font scaled to the record's DPI (16 pixels
// high at 96), and, when show_border is non-zero, the window border in border_color; on the
// current target (the canvas, unless the program set another), with its line thickness. It leaves
// the target's fill colour at bar_color, its line colour at border_color, its text colour at
// title_color, its font height at the title's and its background mode at KIT_TRANSPARENT. With a line thickness
// of 1, the border's right and bottom sides fall on the column and row past the canvas, where the
// native window's extra pixel shows black instead. The colours are those of the caption's state:
// inactive_title_color while the window is not active (with inactive_look), the system's under
// high contrast (high_contrast); RenderButtonFaces renders the faces in the same state's colours.
// Returns: nothing; nothing is flushed (KitFlushBatch shows it).
// Errors: a null title draws no title; an empty icon draws nothing.
// Thread: any; under FrameLock() while the window is open (the tracking thread paints the bar too).
// Lifetime: title and icon are read during the call only.
void PaintTitleBar(FrameWindow* window);
// Fills the client area (FrameClientRect) with client_color; when show_border is non-zero it is
// outlined too, in the current target's line colour and thickness, which PaintTitleBar leaves at
// border_color. It leaves the target's fill colour at client_color.
// Returns: nothing; nothing is flushed.
// Thread: any; under FrameLock() while the window is open: this is the program's pass.
void PaintClientArea(FrameWindow* window);
// Paints the client area, then the title bar, as PaintClientArea and PaintTitleBar do. The
// buttons' faces are not painted: the tracking thread puts them at the first mouse message.
// Returns: nothing; nothing is flushed.
// Thread: any; under FrameLock() while the window is open.
void PaintFrameWindow(FrameWindow* window);
