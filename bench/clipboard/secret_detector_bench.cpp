// detect_secret on texts at the capture limit (5 MiB): ordinary prose, one token-like run without blanks, and
// one byte repeated (the worst case for the substring searches).
#include <benchmark/benchmark.h>

#include <string>

#include "clipboard/secret_detector.h"

namespace {

constexpr std::size_t kCaptureLimit = 5 * 1024 * 1024;

// Repeats the unit as often as it fits whole, then pads to exactly the limit. The 36 bytes of
// token_like() fit 145,635 times, which makes 5,242,860 bytes and leaves 20 for the padding. The
// unit must not be empty, or the loop would never end.
std::string fill(std::string_view unit) {
  std::string text;
  text.reserve(kCaptureLimit);
  while (text.size() + unit.size() <= kCaptureLimit) text += unit;
  text.append(kCaptureLimit - text.size(), 'x');
  return text;
}

std::string prose() {
  return fill(
      "The committee met on Tuesday to review the quarterly figures. Attendance was good, and the minutes were "
      "approved without changes; the next meeting is planned for early spring, weather permitting.\n");
}

std::string token_like() { return fill("aB3dE5gH7jK9mN1pQ+r/s=t_u-v.w0xY2zC4"); }

// The caller builds the text before the loop starts, so only detection is timed. The reference
// stays valid because a temporary argument lives until the call returns.
void run(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto label = quorvane::clipboard::detect_secret(text);
    benchmark::DoNotOptimize(label);
  }
  // Makes the library report throughput, which can be compared if the limit changes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_DetectSecretProse(benchmark::State& state) { run(state, prose()); }
void BM_DetectSecretTokenLike(benchmark::State& state) { run(state, token_like()); }
void BM_DetectSecretRepeatedHyphen(benchmark::State& state) { run(state, std::string(kCaptureLimit, '-')); }

}  // namespace

BENCHMARK(BM_DetectSecretProse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectSecretTokenLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectSecretRepeatedHyphen)->Unit(benchmark::kMillisecond);
