/*
 * Creates the shared timeline and exempts it from disposal.
 */
#include "skeletal/objects/TransformTimeline.h"

namespace skeletal {

TransformTimeline* const TransformTimeline::HIDE_TIMELINE = new TransformTimeline();

TransformTimeline::~TransformTimeline()
{
    TransformTimeline::dispose();
}

void TransformTimeline::dispose()
{
    // Any holder may call dispose, so the shared instance ignores it.
    if (this == HIDE_TIMELINE) return;
    Timeline::dispose();
}

} // namespace skeletal
