#pragma once
// Hands the social-network token to the Java side's web-service client, on a
// channel of its own ("webservice_setFBToken", no "method" key).

#include "pf/scene/Node.h"

class KZWebServiceConnector : public pf::Node {
public:
    static constexpr const char* kChannel = "webservice_setFBToken";
    static constexpr const char* kCallbackGroup = "KZWebServiceConnector";

    static KZWebServiceConnector* sharedConnector();

    ~KZWebServiceConnector() override;
    bool init() override;

    // The token goes under "provenance"; a null token sends an empty dictionary.
    void setFBToken(const char* token);

    // The answer carries nothing the game needs.
    void setFBTokenCallback(pf::Node* sender, void* data);
};
