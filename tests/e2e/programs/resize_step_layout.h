// What resize_step.exe does and how it reports, shared with its test.
#pragma once

namespace resize_step {

constexpr const char* kTitle = "resize step";
constexpr int kStartWidth = 886, kStartHeight = 682;
// Each step grows (then shrinks) the canvas by this much.
constexpr int kStepX = 3, kStepY = 2;
constexpr int kSteps = 60;

constexpr int kExitFits = 0;       // every step left the window at the canvas and one pixel
constexpr int kExitWrongSize = 3;  // some step did not

}  // namespace resize_step
