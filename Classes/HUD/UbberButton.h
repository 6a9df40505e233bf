#pragma once
// The super-state sausage row of the on-foot HUD: one slot per sausage the
// player can hold (by the "uber" upgrade, at most five). Pickups fly into
// their slot, a sausage spent on the super state glows until its step ends,
// and a pickup with a full row is thrown away. A display only: no touches.

#include "pf/base/Ref.h"
#include "pf/input/TouchDelegate.h"
#include "pf/scene/Node.h"

namespace pf {
class Array;
class Sprite;
class SpriteBatchNode;
} // namespace pf

class UbberButton : public pf::Node, public pf::TouchDelegate {
public:
    static constexpr int kMaxSlots = 5;
    static constexpr const char* kFrameEmpty = "HUD-sausage-empty.png";
    static constexpr const char* kFrameFull = "HUD-sausage.png";
    static constexpr const char* kFrameLight = "HUD-sausage-light.png";
    static constexpr const char* kFrameFx = "HUD-sausage-fx.png";
    static constexpr const char* kFrameGaugeEnd = "HUD-sausage-jauge-white.png";

    // A sausage on its way to a slot.
    class SausageInfo : public pf::Ref {
    public:
        static SausageInfo* create(pf::Sprite* sprite, int slot);
        virtual pf::Sprite* getspriteUber() const { return m_sprite; }
        virtual int getrangSausage() const { return m_slot; }
        virtual void setrangSausage(int slot) { m_slot = slot; }

    private:
        SausageInfo(pf::Sprite* sprite, int slot) : m_sprite(sprite), m_slot(slot) {}
        pf::Sprite* m_sprite; // not retained: the batch holds it while it flies
        int m_slot;
    };

    // Slot sprites go into sausageBatch, the band behind them into hudNode;
    // neither is owned.
    static UbberButton* create(pf::SpriteBatchNode* sausageBatch, pf::Node* hudNode);
    ~UbberButton() override;

    // Rebuilds the row for the present "uber" level; the flag changes nothing.
    void initSausage(bool rebuilt);
    // Slots below count full, the others empty.
    void updateSausages(int count);
    // A pickup (the notification object, its count already capped by the HUD).
    void updateSausages(pf::Ref* sausage);
    void showSausages(SausageInfo* info);
    void destroySausage(pf::Sprite* sprite);
    // A super-state step ended: the highest glowing slot goes out.
    void updateAnim();
    void startUber(pf::Ref* object = nullptr);
    void dropUber(pf::Ref* object);

    int getSlotCount() const { return slotCount; }
    int getSausageCount() const { return sausageCount; }
    pf::Array* getEmptySprites() const { return emptySprites; }
    pf::Array* getFullSprites() const { return fullSprites; }
    pf::Array* getLightSprites() const { return lightSprites; }
    pf::Array* getFxSprites() const { return fxSprites; }

    static int slotCountForLevel(int uberLevel);

private:
    struct Held;
    UbberButton(pf::SpriteBatchNode* sausageBatch, pf::Node* hudNode);
    bool init() override;
    pf::Sprite* slotSprite(pf::Array* sprites, int slot) const;
    pf::Sprite* flyingSausage(const pf::Point& at, float rotation);

    int slotCount = 1;
    pf::SpriteBatchNode* sausageBatchNode;
    pf::Node* hudNode;
    pf::Array* emptySprites = nullptr;
    pf::Array* fullSprites = nullptr;
    pf::Array* lightSprites = nullptr;
    pf::Array* fxSprites = nullptr;
    int sausageCount = 0;
};
