#pragma once
// The stage of the shop screens' tests: a fresh writable folder with the
// sample catalogue (or given packs), the game rules, the purchase manager
// started through the billing bridge's Java side with one store product per
// pack, the shipped layouts, images and English catalogue, and a running
// scene to show screens in.

#include "Classes/GameTestSupport.h"

#include "pf/base/Geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Node;
class Scene;
namespace test {
class BridgePeer;
}
} // namespace pf

class BGameManager;
class BGameSaveDocument;
class InAppData;
class InAppManager;

class ShopFixture : public testing::Test {
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override;
    void TearDown() override;

    // Before start(): replaces the catalogue's packs with this JSON array.
    void setPacks(const std::string& json);
    // Builds the catalogue and answers the billing start and product list
    // (every pack's product when none is given).
    void start();
    void start(const std::string& productsJson);
    // The products JSON of these ids: price "<n>,99 €", description "desc-<id>".
    static std::string productsFor(const Lines& ids);

    void answer(const std::string& callback, const std::string& json = "{}");
    // The store reports a purchase of the id with this token.
    void bought(const std::string& productId, const std::string& token);

    // "method productId" of the billing messages, in order.
    Lines billingMessages() const;
    // Analytics event ids added since SetUp.
    std::vector<int> eventsSince() const;
    // Names of the notifications posted since SetUp, in order.
    Lines posted(const std::string& name) const;

    InAppData* pack(const std::string& productId) const;
    // The network status the Java side reports (connected from SetUp on).
    void setNetwork(bool connected);
    void setCoins(int coins);
    void setBones(int bones);

    // A tap at the centre of the node, in world points.
    static void tapOn(pf::Node* node);
    static pf::Point centreOf(pf::Node* node);
    void frames(int count);

    pf::test::BridgePeer* peer = nullptr;
    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    InAppManager* manager = nullptr;
    pf::Scene* scene = nullptr;
    std::size_t firstEvent = 0;
    Lines notifications;
};
