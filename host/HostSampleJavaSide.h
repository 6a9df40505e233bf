#pragma once
// The Java side of a sample-scene session, scripted: device facts and a
// network, and answers to the social-network and store messages the sample
// scenes send, read from the bridge's test peer after every frame.

#include <cstddef>
#include <string>
#include <vector>

class HostSampleJavaSide {
public:
    static constexpr const char* kDeviceIdentifier = "host-sample-device";
    static constexpr const char* kFacebookId = "100000000000001";
    static constexpr const char* kAccessToken = "host-sample-token";

    // The answers to the start-up's device and network questions.
    void answerStartUp();
    // Answers every message sent since the last call.
    void answerNewMessages();

private:
    void answerFacebook(const std::string& method, const std::string& callback);
    void answerBilling(const std::string& method, const std::string& productId);

    std::size_t m_seen = 0;
    bool m_sessionOpen = false;
    std::vector<std::string> m_bought;
};
