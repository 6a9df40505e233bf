#pragma once
// The currency of a price, a purchase or a shortfall.

enum CreditsShopType {
    kCreditsShopTypeCoins = 1,
    kCreditsShopTypeBones = 2,
};
