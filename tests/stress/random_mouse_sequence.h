// Random-mouse sequences for the stress driver: steps drawn from a seeded generator, and their text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stress {

// Where a point of a step lies. The button regions, the bar, the corner and the client area
// follow the record's layout as it stands when the step runs, so a sequence stays meaningful
// while the window is moved, maximized or resized under it.
enum class Region {
  kClose,     // the close button's rectangle, edges included
  kMax,       // the maximize/restore button's rectangle
  kMin,       // the minimize button's rectangle
  kBar,       // the bar left of the buttons
  kCorner,    // the 10 x 10 square at the bottom-right, edges included
  kClient,    // the client area below the bar
  kOutside,   // a point outside the window
  kAnywhere,  // anywhere around the window, a little beyond its edges too
};

// A point drawn as fractions of its region: 0 and 1 land on the region's edges, so the edge
// cases of the strict hit tests come up as often as the interior does.
struct Spot {
  Region region = Region::kClient;
  double fx = 0.5;
  double fy = 0.5;
};

enum class StepKind {
  kMove,          // the cursor along `path`
  kPress,         // `path`, then the left button down
  kRelease,       // `path`, then the left button up
  kClick,         // `path`, then down and up
  kHold,          // `path`, down, `held_path` with the button down, `hold_ms` in all, up
  kDoubleClick,   // `path`, then two clicks in quick succession
  kDrag,          // `path` to the bar, down, wait for the drag to begin, `held_path`, up
  kQueue,         // one scripted message `code` at `spot`
  kQueuePair,     // `code` at `spot`, at once followed by `code2` at `spot2`
  kPresetAnswer,  // the answer the next box gives at once
  kAnswerBox,     // answer the box if one opens, `delay_ms` after it is seen
  kCloseClick,    // a click on the close button (by the cursor or scripted), then maybe an answer
  kPause,         // let `frames` frames pass
  kSystemClose,   // the system's close request: the process ends with exit code 0
  kFinish,        // release, answer an open box, then close with the close button and OK
};

struct Step {
  StepKind kind = StepKind::kMove;
  std::vector<Spot> path;       // cursor waypoints, in screen terms of the window as it stands
  int legs = 0;                 // extra cursor points between two waypoints
  std::vector<Spot> held_path;  // waypoints while the button is held
  Spot spot, spot2;             // points of scripted messages, in client coordinates
  uint32_t code = 0, code2 = 0;
  int hold_ms = 0;
  int answer = 0;               // IDOK, IDCANCEL or 0 (a box that failed)
  bool answer_when_open = false;  // kCloseClick, kFinish: answer the box once it is open
  int delay_ms = 0;
  int frames = 0;
  bool scripted = false;        // kCloseClick, kFinish: queue the click instead of moving the cursor
  bool settle = true;           // wait until the program can take the next input
  bool settle_each = false;     // also wait after each cursor point or click of the step
};

struct Sequence {
  uint64_t seed = 0;
  int steps = 0;  // as asked for; the list holds these (or fewer, up to a system close) plus the end
  std::vector<Step> list;
};

// The seed of the index-th sequence of a run from a base seed.
uint64_t SequenceSeed(uint64_t base_seed, uint64_t index);

// The sequence of one seed: `steps` random steps, then kFinish; or, for about one seed in eight,
// a system close request at a random step, which ends the sequence there.
Sequence DrawSequence(uint64_t seed, int steps);

// One line that names the step and every parameter it was drawn with.
std::string Describe(const Step& step);
const char* RegionName(Region region);
const char* MessageName(uint32_t code);
const char* AnswerName(int answer);

}  // namespace stress
