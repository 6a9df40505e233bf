#pragma once
// One-way bridge to the web analytics SDK on the Java side: screen views,
// events, e-commerce transactions, custom dimensions and metrics, social
// interactions. Optional arguments left null are left out of the message.

#include "pf/base/Ref.h"

#include <cstdint>

namespace kz {

class KZGoogleAnalyticsTransaction;

class KZGoogleAnalyticsTracker : public pf::Ref {
public:
    static constexpr const char* kChannel = "googleanalytics";

    // Created on first use and kept.
    static KZGoogleAnalyticsTracker* sharedTracker();

    void sendView(const char* screen);
    void sendEvent(const char* category, const char* action, const char* label, const unsigned long long* value);
    // A null transaction is a programming error (consistency check); nothing is sent.
    void sendTransaction(KZGoogleAnalyticsTransaction* transaction);
    void setCustomDimension(unsigned int index, const char* dimension);
    void setCustomMetric(unsigned int index, const long long* metric);
    void sendSocial(const char* network, const char* action, const char* target);
};

} // namespace kz
