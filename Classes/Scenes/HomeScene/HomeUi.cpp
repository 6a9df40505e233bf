/*
 * Puts new pictures on sprites, reads the game scale and forwards button events to the insights
 * connector. The file version of setPicture fetches the texture from the shared cache and hands it
 * to the texture version, which does the null checks. The three event methods all pass through one
 * local helper.
 */
#include "HomeUi.h"

#include "core/GameManager.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"

#include "pf/nodes/Sprite.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"

bool HomeUi::setPicture(pf::Sprite* sprite, pf::Texture2D* texture)
{
    if (!sprite || !texture) return false;
    sprite->setTexture(texture);
    // The rect is widened or narrowed to the new texture, so a picture of another size is shown
    // whole.
    const pf::Size size = texture->getContentSize();
    sprite->setTextureRect(pf::Rect(0, 0, size.width, size.height));
    return true;
}

bool HomeUi::setPicture(pf::Sprite* sprite, const std::string& file)
{
    if (!sprite) return false;
    return setPicture(sprite, pf::TextureCache::shared()->addImage(file));
}

float HomeUi::scale()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

namespace {

void addEvent(const kz::KZInsightsEvent& event)
{
    // With no active connector the event is simply dropped.
    if (kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector()) insights->addEvent(event);
}

} // namespace

void HomeUi::addNavigationEvent(unsigned int index)
{
    addEvent(kz::KZInsightsEventFactory::createNavigationEvent(index));
}

void HomeUi::addPushEvent(unsigned int index)
{
    addEvent(kz::KZInsightsEventFactory::createPushEvent(index));
}

void HomeUi::addOptionsEvent(unsigned int index)
{
    addEvent(kz::KZInsightsEventFactory::createOptionsEvent(index));
}
