#pragma once
// A native yes/no confirmation: its texts and what to run on each answer.
// Built on the heap and handed to KZUtils, which deletes it.

#include <functional>
#include <string>

namespace kz {

class ConfirmDialog {
public:
    std::string title;
    std::string description;
    std::string yesText;
    std::string noText;
    std::function<void()> yesCallback;
    std::function<void()> noCallback;
};

} // namespace kz
