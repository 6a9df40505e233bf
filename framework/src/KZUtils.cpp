/*
 * Sends alert, load indicator and confirmation requests over the bridge as dictionaries whose
 * "method" entry names the action, and receives the answers to confirmations. One shared object
 * does the work, and the free functions at the end forward to it. Showing a confirmation stores
 * the dialog and sends its texts; the answer arrives through one of the two callbacks registered
 * in init(), which takes the stored dialog off and runs its yes or no callback. Alerts and
 * indicators leave no state here.
 */
#include "KZUtils.h"

#include "ConfirmDialog.h"
#include "KZFormat.h"
#include "LoadIndicator.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Float.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

namespace kz {

namespace {

KZUtils* s_sharedUtils = nullptr;

void setString(pf::Dictionary* params, const char* key, const std::string& value)
{
    params->setObject(pf::String::create(value), key);
}

void setFloat(pf::Dictionary* params, const char* key, float value)
{
    params->setObject(pf::Float::create(value), key);
}

// The callee owns a reply dictionary.
void releaseReply(void* data)
{
    if (data) static_cast<pf::Dictionary*>(data)->release();
}

} // namespace

KZUtils* KZUtils::sharedManager()
{
    if (!s_sharedUtils) {
        s_sharedUtils = new KZUtils();
        s_sharedUtils->init();
        // The registered clean-up releases the object and clears the pointer, so a later
        // sharedManager() call builds and registers a new one.
        pf::SingletonRegistry::add(&s_sharedUtils, pf::SingletonRegistry::kServices, [] {
            s_sharedUtils->release();
            s_sharedUtils = nullptr;
        });
    }
    return s_sharedUtils;
}

KZUtils::KZUtils() = default;

// init() gave the bridge a pointer to this object, so the whole callback group is removed before
// the object goes away. Without a bridge there is nothing to unregister.
KZUtils::~KZUtils()
{
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZUtils::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    bridge->registerCallback("KZUtils::showConfirmDialogCallbackYes", kCallbackGroup, this,
                             bridge_selector(KZUtils::showConfirmDialogCallbackYes));
    bridge->registerCallback("KZUtils::showConfirmDialogCallbackNo", kCallbackGroup, this,
                             bridge_selector(KZUtils::showConfirmDialogCallbackNo));
    return true;
}

void KZUtils::showAlert(const std::string& title, const std::string& description, const std::string& buttonTitle)
{
    pf::Dictionary* params = pf::Dictionary::create();
    setString(params, "method", "showAlert");
    setString(params, "title", title);
    setString(params, "description", description);
    setString(params, "buttonTitle", buttonTitle);
    pf::JavaBridge::shared()->send(kChannel, params);
}

// Values travel as Bool, Float or String objects, and each colour is flattened into three keys
// such as "color.r".
void KZUtils::showLoadIndicator(const LoadIndicator& indicator)
{
    pf::Dictionary* params = pf::Dictionary::create();
    setString(params, "method", "showLoadIndicator");
    setString(params, "indicatorId", indicator.getIndicatorId());
    params->setObject(pf::Bool::create(indicator.animated), "animated");
    setFloat(params, "opacity", indicator.opacity);
    setFloat(params, "scale", indicator.scale);
    setFloat(params, "xOffset", indicator.xOffset);
    setFloat(params, "yOffset", indicator.yOffset);
    setFloat(params, "margin", indicator.margin);
    setFloat(params, "color.r", indicator.getColor().r);
    setFloat(params, "color.g", indicator.getColor().g);
    setFloat(params, "color.b", indicator.getColor().b);
    setFloat(params, "indicatorColor.r", indicator.getIndicatorColor().r);
    setFloat(params, "indicatorColor.g", indicator.getIndicatorColor().g);
    setFloat(params, "indicatorColor.b", indicator.getIndicatorColor().b);
    pf::JavaBridge::shared()->send(kChannel, params);
}

// The id and the animated flag are all that is sent, so the LoadIndicator object used for showing
// need not be kept for hiding.
void KZUtils::hideLoadIndicator(const LoadIndicator& indicator)
{
    pf::Dictionary* params = pf::Dictionary::create();
    setString(params, "method", "hideLoadIndicator");
    setString(params, "indicatorId", indicator.getIndicatorId());
    params->setObject(pf::Bool::create(indicator.animated), "animated");
    pf::JavaBridge::shared()->send(kChannel, params);
}

bool KZUtils::showConfirmDialog(ConfirmDialog* dialog)
{
    // Owned from the first line on, so the refusal below deletes the dialog by simply returning.
    std::unique_ptr<ConfirmDialog> owned(dialog);
    if (!owned) return false;
    if (m_pendingDialog) {
        kz::log("KZUtils: a confirmation is already waiting for its answer; \"%s\" is not shown", owned->title.c_str());
        return false;
    }
    // Stored before the request is sent, so an answer delivered while send() is still running
    // finds its dialog.
    m_pendingDialog = std::move(owned);
    pf::Dictionary* params = pf::Dictionary::create();
    setString(params, "method", "showConfirm");
    setString(params, "TITLE", m_pendingDialog->title);
    setString(params, "DESCRIPTION", m_pendingDialog->description);
    setString(params, "YES", m_pendingDialog->yesText);
    setString(params, "NO", m_pendingDialog->noText);
    pf::JavaBridge::shared()->send(kChannel, params);
    return true;
}

void KZUtils::showConfirmDialogCallbackYes(pf::Node*, void* data)
{
    // Released before the pending check, so an answer that finds no dialog waiting does not leak
    // its reply.
    releaseReply(data);
    if (!m_pendingDialog) return;
    // The callback may show the next confirmation, so the answered one is
    // taken off first.
    std::unique_ptr<ConfirmDialog> answered = std::move(m_pendingDialog);
    // The local owner keeps the dialog, and with it the running callback, alive until the call
    // returns. A missing callback just means the dialog is dropped.
    if (answered->yesCallback) answered->yesCallback();
    answered.reset();
}

void KZUtils::showConfirmDialogCallbackNo(pf::Node*, void* data)
{
    releaseReply(data);
    if (!m_pendingDialog) return;
    std::unique_ptr<ConfirmDialog> answered = std::move(m_pendingDialog);
    if (answered->noCallback) answered->noCallback();
    answered.reset();
}

// Drops the dialog without running either of its callbacks, after which showConfirmDialog()
// accepts a new one.
void KZUtils::showConfirmDialogCallback()
{
    m_pendingDialog.reset();
}

void showAlert(const std::string& title, const std::string& description, const std::string& buttonTitle)
{
    KZUtils::sharedManager()->showAlert(title, description, buttonTitle);
}

void showLoadIndicator(const LoadIndicator& indicator)
{
    KZUtils::sharedManager()->showLoadIndicator(indicator);
}

void hideLoadIndicator(const LoadIndicator& indicator)
{
    KZUtils::sharedManager()->hideLoadIndicator(indicator);
}

} // namespace kz
