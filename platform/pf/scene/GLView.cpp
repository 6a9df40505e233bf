/*
 * Creates the one GLView on first request, registers it for deletion, and stores the frame size
 * the director reads.
 */
#include "pf/scene/GLView.h"

#include "pf/test/Harness.h"

namespace pf {

namespace {
GLView* s_view = nullptr;
}

GLView* GLView::shared()
{
    if (!s_view) {
        s_view = new GLView();
        SingletonRegistry::addDeleting(s_view, SingletonRegistry::kServices);
    }
    return s_view;
}

void GLView::setFrameSize(float width, float height)
{
    m_frameSize = Size(width, height);
}

} // namespace pf
