/*
 * Accepts a key and a value and does nothing with either.
 */
#include "BCrashlytics.h"

void BCrashlytics::setStringForKey(const std::string&, const std::string&) {}
