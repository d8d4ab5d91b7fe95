// The benchmarks' summary of a figure's runs: its median and range, as every published figure is
// given, and that spread as text.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Spread {
  double median = 0, low = 0, high = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  return s;
}

// "median [low-high]", each in the printf format given (one double).
inline std::string Show(const Spread& s, const char* format) {
  char median[32], low[32], high[32], out[112];
  std::snprintf(median, sizeof median, format, s.median);
  std::snprintf(low, sizeof low, format, s.low);
  std::snprintf(high, sizeof high, format, s.high);
  std::snprintf(out, sizeof out, "%s [%s-%s]", median, low, high);
  return out;
}

}  // namespace bench
