#pragma once
// Implemented by a layout's owner and by custom-class nodes: the reader hands
// them each node named as a member, and each custom property of a node.

#include "pf/base/Log.h"
#include "pf/designer/LayoutValue.h"

#include <string>
#include <type_traits>

namespace pf {

class Node;
class Ref;

class MemberAssigner {
public:
    virtual ~MemberAssigner() = default;

    // True when the name was handled; false makes the reader log it.
    virtual bool onAssignMember(Ref* target, const std::string& memberName, Node* node) = 0;
    // Called on the node of a custom class for each entry of its "custom" map.
    virtual bool onAssignCustomProperty(Ref* /*target*/, const std::string& /*name*/, const LayoutValue& /*value*/)
    {
        return false;
    }
};

} // namespace pf

// Binds one member inside onAssignMember, whose parameters must be named
// `target`, `memberName` and `node`. The field is retained while bound; a
// node of the wrong kind logs a failed assertion (file, function, condition)
// and leaves the field empty. Either `Type` or `Type*` may be given.
#define PF_BIND_MEMBER(expectedTarget, name, Type, field)                                                              \
    if (static_cast<const void*>(target) == static_cast<const void*>(expectedTarget) && memberName == (name)) {        \
        using PfBoundType_ = std::add_pointer_t<std::remove_pointer_t<Type>>;                                          \
        PfBoundType_ pfBound_ = dynamic_cast<PfBoundType_>(node);                                                      \
        if (pfBound_ != (field)) {                                                                                     \
            if (pfBound_) pfBound_->retain();                                                                          \
            if (field) (field)->release();                                                                             \
            (field) = pfBound_;                                                                                        \
        }                                                                                                              \
        if (!(field))                                                                                                  \
            ::pf::log("Assertion failed: (%s), function %s, file %s, line %d.", #field, __func__, __FILE__, __LINE__); \
        return true;                                                                                                   \
    }
