#pragma once
// Records every notification posted while it listens, with the boxed integer
// it carried, for fixtures that check what the engine told the game.

#include <string>
#include <vector>

namespace enginetest {

class PostRecorder {
public:
    PostRecorder() = default;
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    // Spies on the notification centre until stopRecording().
    void startRecording();
    void stopRecording();

    std::vector<std::string> postedNames() const;
    int countPosts(const std::string& name) const;
    // Boxed integers posted under the name, in order.
    std::vector<int> postedInts(const std::string& name) const;
    // The last boxed integer posted under the name, or `fallback`.
    int lastInt(const std::string& name, int fallback = -999) const;
    void clearPosts() { m_posts.clear(); }

private:
    struct Post {
        std::string name;
        bool hasInt;
        int value;
    };

    std::vector<Post> m_posts;
};

} // namespace enginetest
