/*
 * Draws one costume row from the state of its Suit. The layout reader binds the sprites and the
 * discount label through onAssignMember, then displayCell stores the costume and refreshCell
 * redraws from scratch. The row retains its costume and its bound nodes, and the destructor gives
 * them all back. Missing layout nodes are skipped, so a partial layout still draws.
 */
#include "Scenes/Cells/SuitCell.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "Economy/Suit.h"

#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

namespace {
void show(pf::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}
} // namespace

SuitCell::~SuitCell()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(item);
    pf::safeRelease(imgBim);
    pf::safeRelease(markImg);
    pf::safeRelease(hasEffectImg);
    pf::safeRelease(cadenas);
    pf::safeRelease(suitDiscountLbl);
    pf::safeRelease(suitDiscount);
}

bool SuitCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "imgBim", pf::Sprite, imgBim)
    PF_BIND_MEMBER(this, "markImg", pf::Sprite, markImg)
    PF_BIND_MEMBER(this, "hasEffectImg", pf::Sprite, hasEffectImg)
    PF_BIND_MEMBER(this, "cadenas", pf::Sprite, cadenas)
    PF_BIND_MEMBER(this, "suitDiscountLbl", pf::LabelTTF, suitDiscountLbl)
    PF_BIND_MEMBER(this, "suitDiscount", pf::Sprite, suitDiscount)
    return false;
}

pf::SEL_MenuHandler SuitCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

pf::SEL_ControlHandler SuitCell::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void SuitCell::setItem(Suit* suit)
{
    // An equal pointer is skipped, which leaves the reference count alone.
    if (item != suit) pf::assignRetained(item, suit);
}

void SuitCell::displayCell(Suit* suit)
{
    setItem(suit);
    refreshCell();
}

void SuitCell::refreshCell()
{
    // Rows are reused for other costumes, so marks and opacity left by the previous one are
    // cleared first. With no costume the row stays in this bare state.
    show(markImg, false);
    show(hasEffectImg, false);
    show(cadenas, false);
    show(suitDiscountLbl, false);
    show(suitDiscount, false);
    if (imgBim) imgBim->setOpacity(255);
    if (!item) return;

    if (imgBim) {
        const std::string frameName = item->getName() + ".png";
        if (pf::SpriteFrame* frame = pf::SpriteFrameCache::shared()->spriteFrameByName(frameName))
            imgBim->setDisplayFrame(frame);
    }

    BGameManager* rules = BGameManager::sharedBManager();
    const bool worn = rules && rules->getCurrentSuit() == item->getSuitIdentifier();
    const bool bought = item->getIsBought();
    const bool locked = item->getIsLock();
    const bool effect = item->hasSpecialGameEffect();

    if (item->getDiscount() != 0) {
        show(suitDiscount, true);
        show(suitDiscountLbl, true);
        // The doubled percent sign prints one: a discount of 30 reads "-30%".
        if (suitDiscountLbl) suitDiscountLbl->setString(kz::createWithFormat("-%d%%", item->getDiscount()));
    }

    if (imgBim) imgBim->setColor(pf::Color3B(255, 255, 255));
    show(hasEffectImg, effect);

    // Borrows the texture of a temporary sprite, so markImg keeps its place in the layout.
    auto markWith = [this](const char* file) {
        if (!markImg) return;
        if (pf::Sprite* source = pf::Sprite::create(file)) markImg->setTexture(source->getTexture());
        markImg->setVisible(true);
    };
    // One state wins, in the order worn, bought, locked: a worn costume that is also bought shows
    // only the selected mark.
    if (worn) {
        markWith(kMarkSelected);
    } else if (bought) {
        markWith(kMarkBought);
    } else if (locked) {
        if (imgBim) {
            // Black at opacity 150 turns the picture into a faint silhouette behind the padlock.
            imgBim->setColor(pf::Color3B(0, 0, 0));
            imgBim->setOpacity(150);
        }
        show(cadenas, true);
    }
}
