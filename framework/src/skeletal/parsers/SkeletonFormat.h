#pragma once
// The skeleton-document format version this runtime reads.

namespace skeletal {

class SkeletonFormat {
public:
    static const char* DATA_VERSION() { return "2.3"; }
};

} // namespace skeletal
