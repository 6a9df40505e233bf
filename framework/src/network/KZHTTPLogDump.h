#pragma once
// Request and response dumps for the services' logs, framed as
// "======= Call =======" / "======= Response =======", with the values of
// secret fields (session token, API key, social-network tokens) hidden, so a
// log switched on never carries a credential.

#include <string>
#include <vector>

namespace kz {

class KZHTTPLogDump {
public:
    // "======= <title> =======\n<text, secrets hidden>\n===================="
    static std::string frame(const std::string& title, const std::string& text);
    static std::string call(const std::string& text) { return frame("Call", text); }
    static std::string response(const std::string& text) { return frame("Response", text); }

    // Hides the value of every secret field: form pairs ("token=…&"), JSON
    // members ("token":"…") and JSON percent-encoded inside a form value.
    static std::string redactSecrets(const std::string& text);
    static std::string redactSecrets(const std::string& text, const std::vector<std::string>& names);

    // "token", "key", "accessToken", "fbToken".
    static const std::vector<std::string>& secretNames();
    static constexpr const char* kHidden = "<hidden>";
};

} // namespace kz
