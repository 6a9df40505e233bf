#pragma once
// The number of byte-string compares (memcmp, strcmp) the process has made.

long stringCompareCount();
