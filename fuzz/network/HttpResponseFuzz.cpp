// libFuzzer entry: any bytes as what a server sends back to the HTTP client.

#include "fuzz/HttpResponseFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return httpfuzz::responseInput(data, size);
}
