/*
 * Ignores both texts, so a call stores and sends nothing.
 */
#include "Services/BCrashlytics.h"

void BCrashlytics::setStringForKey(const std::string&, const std::string&) {}
