#pragma once
// What a scroll view tells its owner: every change of the content offset,
// and zoom changes (never sent headless, kept for the interface).

namespace pf {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

} // namespace pf
