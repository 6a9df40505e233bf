// libFuzzer entry: any bytes as the cloud request-queue file.

#include "fuzz/CloudFuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return cloudfuzz::queueFileInput(data, size);
}
