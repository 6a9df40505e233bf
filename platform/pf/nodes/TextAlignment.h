#pragma once
// Horizontal and vertical text alignment shared by the labels and buttons.

namespace pf {

enum TextAlignment {
    kTextAlignmentLeft,
    kTextAlignmentCenter,
    kTextAlignmentRight,
};

enum VerticalTextAlignment {
    kVerticalTextAlignmentTop,
    kVerticalTextAlignmentCenter,
    kVerticalTextAlignmentBottom,
};

} // namespace pf
