#include "HomeUi.h"

#include "pf/nodes/Sprite.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"

bool HomeUi::setPicture(pf::Sprite* sprite, pf::Texture2D* texture)
{
    if (!sprite || !texture) return false;
    sprite->setTexture(texture);
    const pf::Size size = texture->getContentSize();
    sprite->setTextureRect(pf::Rect(0, 0, size.width, size.height));
    return true;
}

bool HomeUi::setPicture(pf::Sprite* sprite, const std::string& file)
{
    if (!sprite) return false;
    return setPicture(sprite, pf::TextureCache::shared()->addImage(file));
}
