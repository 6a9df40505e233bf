#pragma once
// What the ranking popup's social-login row and the results strip's small one
// share: their common designer members, the gift and button texts on entering
// and the lost-connection texts. Each row keeps its own extras.

#include <string>

namespace pf {
class Node;
class Ref;
} // namespace pf

// Cell is FacebookConnectionCell or FacebookConnectionCellMini, which befriend it.
template <class Cell> class FacebookConnectionUi {
public:
    static void releaseMembers(Cell& cell);
    static bool assignMember(Cell& cell, pf::Ref* target, const std::string& memberName, pf::Node* node);
    static void enter(Cell& cell);
    static void showConnection(Cell& cell, bool lost);

private:
    FacebookConnectionUi() = delete;
};

class FacebookConnectionCell;
class FacebookConnectionCellMini;
extern template class FacebookConnectionUi<FacebookConnectionCell>;
extern template class FacebookConnectionUi<FacebookConnectionCellMini>;
