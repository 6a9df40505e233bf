/*
 * Keeps one level's three requirements, fixed at construction, and owns one reference to its
 * dictionary, dropped when the level is destroyed.
 */
#include "Economy/ItemState.h"

#include "pf/base/Dictionary.h"

ItemState::ItemState(int creditsRequired, int levelRequired, int bonesRequired)
    : m_creditsRequired(creditsRequired), m_levelRequired(levelRequired), m_bonesRequired(bonesRequired)
{
}

ItemState::~ItemState()
{
    pf::safeRelease(m_influences);
}

void ItemState::setInfluences(pf::Dictionary* influences)
{
    pf::assignRetained(m_influences, influences);
}
