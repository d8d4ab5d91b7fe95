// Draws the random-mouse sequences from their seeds and writes them out as readable lines.
#include "tests/stress/random_mouse_sequence.h"

#include <cstdarg>
#include <cstdio>
#include <random>

#include "platform/native_window.h"

namespace stress {

namespace {

// Draws from std::mt19937, whose output the standard fixes, with our own mappings to ranges:
// the standard distributions may differ between library implementations, and a seed must name
// the same sequence wherever it is replayed.
class Draw {
 public:
  explicit Draw(uint64_t seed) {
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    rng_.seed(seq);
  }
  // 0 .. n-1.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Percent(int p) { return Below(100) < p; }
  double Unit() { return static_cast<double>(rng_()) / 4294967296.0; }
  // A fraction for a point in a region: mostly inside, now and then exactly on an edge.
  double Fraction() {
    const int r = Below(100);
    if (r < 7) return 0.0;
    if (r < 14) return 1.0;
    return 0.04 + 0.92 * Unit();
  }
  // Picks an index by weight.
  template <size_t N>
  int Weighted(const int (&weights)[N]) {
    int total = 0;
    for (int w : weights) total += w;
    int r = Below(total);
    for (size_t i = 0; i < N; ++i) {
      if (r < weights[i]) return static_cast<int>(i);
      r -= weights[i];
    }
    return 0;
  }

 private:
  std::mt19937 rng_;
};

// Regions a cursor point is drawn from; the buttons, the bar and the corner, where the program
// acts, are favoured over the client area and the outside.
Spot CursorSpot(Draw& d) {
  static const Region regions[] = {Region::kClose, Region::kMax,    Region::kMin,    Region::kBar,
                                   Region::kCorner, Region::kClient, Region::kOutside};
  static const int weights[] = {13, 14, 13, 20, 18, 12, 10};
  Spot s;
  s.region = regions[d.Weighted(weights)];
  s.fx = d.Fraction();
  s.fy = d.Fraction();
  return s;
}

// Scripted messages may also land anywhere around the window, off the canvas included.
Spot ScriptedSpot(Draw& d) {
  if (d.Percent(12)) {
    Spot s;
    s.region = Region::kAnywhere;
    s.fx = d.Unit();
    s.fy = d.Unit();
    return s;
  }
  return CursorSpot(d);
}

Spot SpotIn(Draw& d, Region region) {
  Spot s;
  s.region = region;
  s.fx = d.Fraction();
  s.fy = d.Fraction();
  return s;
}

std::vector<Spot> Path(Draw& d, int min_points, int max_points) {
  std::vector<Spot> path;
  const int n = d.Between(min_points, max_points);
  for (int i = 0; i < n; ++i) path.push_back(CursorSpot(d));
  return path;
}

// A box answer: mostly one that keeps the program running, so that sequences get long; OK,
// which ends the program, now and then.
int Answer(Draw& d, int ok_percent) {
  if (d.Percent(ok_percent)) return IDOK;
  return d.Percent(55) ? IDCANCEL : 0;
}

uint32_t AnyMessage(Draw& d) {
  static const uint32_t codes[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  static const int weights[] = {40, 22, 22, 16};
  return codes[d.Weighted(weights)];
}

// One step; `down` is whether this sequence holds the left button at that point, so that
// presses come while it is up and releases while it is down (a press while it is down is no
// press at all, as with a real mouse).
Step DrawStep(Draw& d, bool* down) {
  enum { kMoveW, kToggleW, kClickW, kHoldW, kDoubleW, kDragW, kQueueW, kPairW, kPresetW, kAnswerW, kCloseW, kPauseW };
  static const int weights[] = {24, 9, 9, 9, 6, 5, 12, 8, 4, 5, 6, 3};
  Step s;
  s.settle = d.Percent(75);  // the rest stress the paths where input arrives while busy
  s.settle_each = d.Percent(20);
  s.legs = d.Below(4);
  int kind = d.Weighted(weights);
  if (*down && (kind == kClickW || kind == kHoldW || kind == kDoubleW || kind == kDragW || kind == kCloseW)) {
    kind = kToggleW;
  }
  switch (kind) {
    case kMoveW:
      s.kind = StepKind::kMove;
      s.path = Path(d, 1, 4);
      break;
    case kToggleW:
      s.kind = *down ? StepKind::kRelease : StepKind::kPress;
      s.path = Path(d, 0, 1);
      *down = !*down;
      break;
    case kClickW:
      s.kind = StepKind::kClick;
      s.path = Path(d, 0, 1);
      break;
    case kHoldW:
      s.kind = StepKind::kHold;
      s.path = Path(d, 1, 1);
      // Holding on the corner resizes and on the bar drags: start there more often.
      if (d.Percent(50)) s.path[0] = SpotIn(d, d.Percent(55) ? Region::kCorner : Region::kBar);
      s.held_path = Path(d, 0, 3);
      s.hold_ms = d.Between(0, 150);
      break;
    case kDoubleW:
      s.kind = StepKind::kDoubleClick;
      s.path = Path(d, 0, 1);
      if (d.Percent(50)) s.path = {SpotIn(d, Region::kBar)};
      break;
    case kDragW: {
      s.kind = StepKind::kDrag;
      Spot grip = SpotIn(d, Region::kBar);
      grip.fx = 0.05 + 0.9 * d.Unit();  // strictly inside the bar, so the press drags
      grip.fy = 0.1 + 0.8 * d.Unit();
      s.path = {grip};
      s.held_path = Path(d, 1, 4);
      break;
    }
    case kQueueW:
      s.kind = StepKind::kQueue;
      s.code = AnyMessage(d);
      s.spot = ScriptedSpot(d);
      break;
    case kPairW:
      s.kind = StepKind::kQueuePair;
      s.code = d.Percent(75) ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
      s.spot = ScriptedSpot(d);
      s.code2 = d.Percent(60) ? WM_LBUTTONUP : (d.Percent(75) ? WM_MOUSEMOVE : WM_LBUTTONDOWN);
      s.spot2 = d.Percent(50) ? s.spot : ScriptedSpot(d);
      break;
    case kPresetW:
      s.kind = StepKind::kPresetAnswer;
      s.answer = Answer(d, 8);
      break;
    case kAnswerW:
      s.kind = StepKind::kAnswerBox;
      s.answer = Answer(d, 10);
      s.delay_ms = d.Between(0, 80);
      break;
    case kCloseW:
      s.kind = StepKind::kCloseClick;
      s.scripted = d.Percent(40);
      s.path = Path(d, 0, 2);
      s.path.push_back(SpotIn(d, Region::kClose));
      s.spot = s.path.back();
      s.answer_when_open = d.Percent(60);
      s.answer = Answer(d, 8);
      s.delay_ms = d.Between(0, 60);
      break;
    default:
      s.kind = StepKind::kPause;
      s.frames = d.Between(1, 5);
      break;
  }
  return s;
}

// The end of an ordinary sequence: the close button and a confirming OK.
Step DrawFinish(Draw& d) {
  Step s;
  s.kind = StepKind::kFinish;
  s.answer = d.Percent(70) ? IDCANCEL : IDOK;  // for a box found open
  s.answer_when_open = d.Percent(50);          // else OK is preset before the click
  s.scripted = d.Percent(30);
  s.spot = SpotIn(d, Region::kClose);
  s.spot.fx = 0.2 + 0.6 * d.Unit();  // strictly inside, so the click acts
  s.spot.fy = 0.2 + 0.6 * d.Unit();
  s.delay_ms = d.Between(0, 40);
  return s;
}

void Append(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* out, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  *out += buffer;
}

void AppendSpot(std::string* out, const Spot& s) {
  Append(out, "%s(%.3f,%.3f)", RegionName(s.region), s.fx, s.fy);
}

void AppendPath(std::string* out, const char* label, const std::vector<Spot>& path) {
  if (path.empty()) return;
  Append(out, " %s [", label);
  for (size_t i = 0; i < path.size(); ++i) {
    if (i) *out += ' ';
    AppendSpot(out, path[i]);
  }
  *out += ']';
}

}  // namespace

uint64_t SequenceSeed(uint64_t base_seed, uint64_t index) {
  // splitmix64 of the base advanced by the index: neighbouring indexes give unrelated seeds.
  uint64_t z = base_seed + (index + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Sequence DrawSequence(uint64_t seed, int steps) {
  Draw d(seed);
  Sequence seq;
  seq.seed = seed;
  seq.steps = steps;
  const int system_close_at = d.Percent(12) ? d.Below(steps > 0 ? steps : 1) : -1;
  bool down = false;
  for (int i = 0; i < steps; ++i) {
    if (i == system_close_at) {
      Step close;
      close.kind = StepKind::kSystemClose;
      seq.list.push_back(close);
      return seq;
    }
    seq.list.push_back(DrawStep(d, &down));
  }
  if (system_close_at >= 0) {  // only with no steps at all
    Step close;
    close.kind = StepKind::kSystemClose;
    seq.list.push_back(close);
    return seq;
  }
  seq.list.push_back(DrawFinish(d));
  return seq;
}

const char* RegionName(Region region) {
  switch (region) {
    case Region::kClose: return "close";
    case Region::kMax: return "max";
    case Region::kMin: return "min";
    case Region::kBar: return "bar";
    case Region::kCorner: return "corner";
    case Region::kClient: return "client";
    case Region::kOutside: return "outside";
    case Region::kAnywhere: return "anywhere";
  }
  return "?";
}

const char* MessageName(uint32_t code) {
  switch (code) {
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
  }
  return "?";
}

const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "IDOK";
    case IDCANCEL: return "IDCANCEL";
    case 0: return "0";
  }
  return "?";
}

std::string Describe(const Step& s) {
  std::string out;
  switch (s.kind) {
    case StepKind::kMove: out = "move"; break;
    case StepKind::kPress: out = "press"; break;
    case StepKind::kRelease: out = "release"; break;
    case StepKind::kClick: out = "click"; break;
    case StepKind::kHold: Append(&out, "hold %d ms", s.hold_ms); break;
    case StepKind::kDoubleClick: out = "double-click"; break;
    case StepKind::kDrag: out = "drag"; break;
    case StepKind::kQueue:
      Append(&out, "queue %s at ", MessageName(s.code));
      AppendSpot(&out, s.spot);
      break;
    case StepKind::kQueuePair:
      Append(&out, "queue %s at ", MessageName(s.code));
      AppendSpot(&out, s.spot);
      Append(&out, " then %s at ", MessageName(s.code2));
      AppendSpot(&out, s.spot2);
      break;
    case StepKind::kPresetAnswer: Append(&out, "preset box answer %s", AnswerName(s.answer)); break;
    case StepKind::kAnswerBox:
      Append(&out, "answer an open box %s after %d ms", AnswerName(s.answer), s.delay_ms);
      break;
    case StepKind::kCloseClick:
      Append(&out, "close-button click (%s)", s.scripted ? "scripted" : "cursor");
      if (s.answer_when_open) Append(&out, ", answer %s %d ms after it opens", AnswerName(s.answer), s.delay_ms);
      break;
    case StepKind::kPause: Append(&out, "pause %d frames", s.frames); break;
    case StepKind::kSystemClose: out = "system close request"; break;
    case StepKind::kFinish:
      Append(&out, "finish: release, answer an open box %s, close-button click (%s) at ", AnswerName(s.answer),
             s.scripted ? "scripted" : "cursor");
      AppendSpot(&out, s.spot);
      Append(&out, " with OK %s", s.answer_when_open ? "answered in the box" : "preset");
      break;
  }
  if (s.kind == StepKind::kMove || s.kind == StepKind::kPress || s.kind == StepKind::kRelease ||
      s.kind == StepKind::kClick || s.kind == StepKind::kHold || s.kind == StepKind::kDoubleClick || s.kind == StepKind::kDrag ||
      s.kind == StepKind::kCloseClick) {
    AppendPath(&out, "via", s.path);
    if (s.legs) Append(&out, " +%d/leg", s.legs);
    AppendPath(&out, "held", s.held_path);
  }
  if (s.kind != StepKind::kSystemClose && s.kind != StepKind::kFinish) {
    if (!s.settle) out += " (no wait)";
    if (s.settle_each) out += " (wait each)";
  }
  return out;
}

}  // namespace stress
