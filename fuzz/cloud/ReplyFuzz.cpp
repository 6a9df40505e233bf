// libFuzzer entry: any bytes as a reply of the cloud service.

#include "fuzz/CloudFuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return cloudfuzz::replyInput(data, size);
}
