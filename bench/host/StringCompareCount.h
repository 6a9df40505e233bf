#pragma once
// The number of byte-string compares (memcmp, strcmp) the process has made,
// and, while recording, the call stack of each, to tell the layer that made it.

#include <cstddef>

long stringCompareCount();

// Layers a compare is put down to, by the first caller that is not the C++
// library; the notification centre (posting, a name looked up) is counted
// apart from the platform.
enum class CompareLayer { kEngine, kPlatform, kPosting, kSkeletal, kGame, kHost, kOther, kCount };
const char* compareLayerName(CompareLayer layer);

// Keeps the stacks of the compares made from now on (a bounded number).
void startRecordingCompares();
// Stops, and returns how many stacks were kept.
std::size_t stopRecordingCompares();
// Drops the stacks kept since the last start (a frame that was not steady).
void dropRecordedCompares(std::size_t keep);
// Adds the kept stacks, by layer, to `counts` (kCount entries); a
// symbol lookup per stack, so only after the measured frames.
void countRecordedCompares(long* counts);
