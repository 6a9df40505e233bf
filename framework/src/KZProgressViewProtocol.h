#pragma once
// Listener of a progress view: told when an animated update ends.

namespace kz {

class KZProgressView;

class KZProgressViewProtocol {
public:
    virtual ~KZProgressViewProtocol() = default;
    virtual void progressViewAnimationFinished(KZProgressView*, bool /*animated*/) {}
};

} // namespace kz
