#pragma once
// Receives a launch source pushed by the Java side and reports it to the
// analytics service as a source event. Nothing is asked for: the Java side
// sends "KZSource::updateCallback" when it has a source.

#include "pf/scene/Node.h"

class KZSource : public pf::Node {
public:
    static constexpr const char* kCallbackGroup = "KZSource";
    static constexpr const char* kUpdateCallback = "KZSource::updateCallback";

    // Registers the bridge callback; the destructor removes it.
    KZSource();
    ~KZSource() override;
    PF_CREATE_FUNC(KZSource)

    // The answer: "source" (text), reported unchanged.
    void sendSourceCallback(pf::Node* sender, void* data);
};
