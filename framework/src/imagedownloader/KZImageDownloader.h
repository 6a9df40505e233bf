#pragma once
// Fetches one picture over HTTP, keeps a copy in the writable folder under
// the caller's file name (never overwriting a good one already there) and hands the
// decoded image to its delegate. Screens read the copy next time.

#include "imagedownloader/KZImageDownloaderDelegate.h"

#include "pf/base/Ref.h"

#include <string>

namespace kz {

class KZHTTPClient;
class KZHTTPResponse;

class KZImageDownloader : public pf::Ref {
public:
    // Retains the delegate, when there is one, until the downloader goes.
    KZImageDownloader(KZImageDownloaderDelegate* delegate, const std::string& url, const std::string& name);
    ~KZImageDownloader() override;

    // One GET of the URL with the device's User-Agent line; each call sends another.
    void start();
    void imageDownloaded(KZHTTPClient* client, KZHTTPResponse* response);

    std::string getUrl() const { return m_url; }
    std::string getname() const { return m_name; }

    // A name is written only when it is one plain file name: letters, digits,
    // '-', '_' and '.', not starting with '.', at most 255 characters. Names
    // come from the web service's ids, so nothing else may reach the path.
    static bool isSafeFileName(const std::string& name);

private:
    KZImageDownloaderDelegate* m_delegate; // one reference
    std::string m_name;
    std::string m_url;
};

} // namespace kz
