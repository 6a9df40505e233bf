#pragma once
// Talks to the Java side's rating prompt (channel "rating"): reports
// significant events and asks for the prompt. Nothing is answered.

#include "pf/base/Ref.h"

namespace kz {

class KZAppRating : public pf::Ref {
public:
    static constexpr const char* kChannel = "rating";

    static KZAppRating* getInstance();

    void logEvent(bool deferPrompt);
    void promptForRating();
};

} // namespace kz
