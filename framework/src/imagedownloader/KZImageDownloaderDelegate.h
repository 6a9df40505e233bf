#pragma once
// Told when a KZImageDownloader's picture arrives. The implementers are
// engine nodes: retain and release forward to their own reference count, so
// a downloader keeps its delegate alive while it exists.

namespace pf {
class Image;
}

namespace kz {

class KZImageDownloader;

class KZImageDownloaderDelegate {
public:
    // `image` is valid during the call; a delegate that keeps it retains it.
    virtual void pictureDownloaded(KZImageDownloader* downloader, pf::Image* image) = 0;
    virtual void retain() = 0;
    virtual void release() = 0;

protected:
    ~KZImageDownloaderDelegate() = default;
};

} // namespace kz
