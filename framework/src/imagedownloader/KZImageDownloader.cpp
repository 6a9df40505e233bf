#include "imagedownloader/KZImageDownloader.h"

#include "KZFormat.h"
#include "device/KZDevice.h"
#include "network/KZHTTPClient.h"
#include "network/KZHTTPRequest.h"
#include "network/KZHTTPResponse.h"

#include "pf/platform/FileUtils.h"
#include "pf/platform/Image.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kz {

namespace {

constexpr std::size_t kMaxFileNameLength = 255;

bool exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// A copy cut short (a kill mid-write by an older build, a full disk) would
// otherwise be shown for ever: only a copy that decodes is kept.
bool goodCopy(const std::string& path)
{
    if (!exists(path)) return false;
    pf::Image image;
    return image.initWithImageFile(path) && image.hasData();
}

// The copy goes to a temporary name first, so a failed or cut-short write
// never leaves a damaged picture under the final name.
bool saveCopy(const pf::Image& image, const std::string& path, const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    const std::string temporary = path + ".part" + extension;
    if (!image.saveToFile(temporary, true)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

} // namespace

KZImageDownloader::KZImageDownloader(KZImageDownloaderDelegate* delegate, const std::string& url,
                                     const std::string& name)
    : m_delegate(delegate), m_name(name), m_url(url)
{
    if (m_delegate) m_delegate->retain();
}

KZImageDownloader::~KZImageDownloader()
{
    if (m_delegate) {
        m_delegate->release();
        m_delegate = nullptr;
    }
}

bool KZImageDownloader::isSafeFileName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxFileNameLength || name[0] == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

void KZImageDownloader::start()
{
    auto* request = new KZHTTPRequest();
    request->setRequestType(KZHTTPRequest::kHttpGet);
    request->setUrl(m_url);
    request->setHeaders({std::string("User-Agent: ") + KZDevice::getUserAgent()});
    request->setResponseCallback(this, httpresponse_selector(KZImageDownloader::imageDownloaded));
    KZHTTPClient::getInstance().send(request);
    request->release();
}

void KZImageDownloader::imageDownloaded(KZHTTPClient*, KZHTTPResponse* response)
{
    if (!response) return;
    // A failed transfer may still carry a body (an error page, or a placeholder
    // picture); it is neither kept nor handed on, since a copy is never replaced.
    if (!response->isSucceed()) {
        log("KZImageDownloader: download of %s failed (%d)", m_url.c_str(), response->getResponseCode());
        return;
    }
    const std::vector<char>* body = response->getResponseData();
    auto* image = new pf::Image();
    if (!body->empty()) image->initWithImageData(reinterpret_cast<const unsigned char*>(body->data()), body->size());
    if (!image->hasData()) {
        log("KZImageDownloader: %s is not a picture", m_url.c_str());
        image->release();
        return;
    }

    if (!isSafeFileName(m_name)) {
        log("KZImageDownloader: unsafe file name \"%s\", the picture is not kept", m_name.c_str());
    } else {
        const std::string path = pf::FileUtils::shared()->getWritablePath() + m_name;
        if (!goodCopy(path) && !saveCopy(*image, path, m_name))
            log("KZImageDownloader: the picture could not be written to %s", path.c_str());
    }

    if (m_delegate) m_delegate->pictureDownloaded(this, image);
    image->release();
}

} // namespace kz
