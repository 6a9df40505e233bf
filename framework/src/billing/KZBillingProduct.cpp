#include "KZBillingProduct.h"

#include <cerrno>
#include <cstdlib>

namespace kz {

int64_t KZBillingProduct::getPriceAmountMicrosValue() const
{
    const char* text = m_priceAmountMicros.c_str();
    char* end = nullptr;
    errno = 0;
    const long long micros = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return 0;
    return static_cast<int64_t>(micros);
}

} // namespace kz
