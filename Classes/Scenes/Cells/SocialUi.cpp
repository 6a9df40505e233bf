/*
 * Implements stateless helpers that social screens call for row colours, touch order, fonts,
 * translated text and a network check.
 */
#include "SocialUi.h"

#include "KZFormat.h"
#include "KZTranslation.h"
#include "KZUtils.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Layer.h"

const pf::Color3B SocialUi::kWhite(255, 255, 255);
const pf::Color3B SocialUi::kTurquoise(180, 242, 236);
const pf::Color3B SocialUi::kDarkTurquoise(23, 163, 153);
const pf::Color3B SocialUi::kOrange(255, 180, 59);

void SocialUi::setTouchPriority(pf::Layer* control, int priority)
{
    if (!control) return;
    control->setTouchEnabled(false);
    control->setTouchPriority(priority);
    control->setTouchEnabled(true);
}

void SocialUi::setFont(pf::LabelTTF* label)
{
    if (label) label->setFontName(kFont);
}

std::string SocialUi::translation(const char* key)
{
    const MessageString* text = kz::getTranslation(key);
    // Copies by the stored length, so the result does not depend on a terminating zero.
    return std::string(text->text, static_cast<std::size_t>(text->length));
}

std::string SocialUi::spaced(const char* key)
{
    return kz::createWithFormat(" %s", translation(key).c_str());
}

// Only reports and alerts; the caller has to test the result and stop its own network work on
// false.
bool SocialUi::checkNetwork()
{
    if (kz::KZNetworkManager::getIsConnectedToNetwork()) return true;
    const std::string text = translation("ERROR_NETWORK");
    kz::showAlert(text, text, "OK");
    return false;
}
