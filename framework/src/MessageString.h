#pragma once
// A text and its length in bytes, as translation lookups hand them out. The
// record does not own the text: whoever made it keeps the bytes alive.

struct MessageString {
    const char* text = nullptr;
    int length = 0;
};
