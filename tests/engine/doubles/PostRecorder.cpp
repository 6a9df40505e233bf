/*
 * Hooks a spy into the shared notification centre and keeps what it is handed in a list, which the
 * query methods then scan by name.
 */
#include "engine/doubles/PostRecorder.h"

#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"

namespace enginetest {

void PostRecorder::startRecording()
{
    // The lambda captures this, so the recorder has to outlive the spy: call stopRecording()
    // before it goes.
    pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
        auto* boxed = dynamic_cast<pf::Integer*>(object);
        // A post without a boxed integer stores 0 with hasInt false, which keeps it apart from a
        // posted 0.
        m_posts.push_back(Post{name, boxed != nullptr, boxed ? boxed->getValue() : 0});
    });
}

void PostRecorder::stopRecording()
{
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
}

std::vector<std::string> PostRecorder::postedNames() const
{
    std::vector<std::string> names;
    for (const Post& p : m_posts)
        names.push_back(p.name);
    return names;
}

int PostRecorder::countPosts(const std::string& name) const
{
    int n = 0;
    for (const Post& p : m_posts)
        n += p.name == name ? 1 : 0;
    return n;
}

std::vector<int> PostRecorder::postedInts(const std::string& name) const
{
    std::vector<int> values;
    for (const Post& p : m_posts)
        if (p.name == name && p.hasInt) values.push_back(p.value);
    return values;
}

int PostRecorder::lastInt(const std::string& name, int fallback) const
{
    // Walks from the newest post back, passing over posts of that name without an integer.
    for (auto it = m_posts.rbegin(); it != m_posts.rend(); ++it) {
        if (it->name == name && it->hasInt) return it->value;
    }
    return fallback;
}

} // namespace enginetest
