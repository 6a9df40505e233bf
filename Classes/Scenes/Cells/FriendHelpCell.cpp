/*
 * Connects one help row to its list, forwarding binding, display, pictures and button presses to
 * FriendRowUi<FriendHelpCell>. A changed box comes back to KZCheckBoxDidChecked, which chooses
 * between two delegate calls: one with a friend for the row's own boxes, and one with just a state
 * for the check-all box.
 */
#include "FriendHelpCell.h"

#include "KZCheckBox.h"

// Autoreleased like other pf nodes, so the caller retains it if it must last.
FriendHelpCell* FriendHelpCell::create()
{
    auto* cell = new FriendHelpCell();
    cell->autorelease();
    return cell;
}

FriendHelpCell::FriendHelpCell() = default;

FriendHelpCell::~FriendHelpCell()
{
    FriendRowUi<FriendHelpCell>::releaseMembers(*this);
}

bool FriendHelpCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    return FriendRowUi<FriendHelpCell>::assignMember(*this, target, memberName, node);
}

pf::SEL_MenuHandler FriendHelpCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

pf::SEL_ControlHandler FriendHelpCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "button1Action", FriendHelpCell::button1Action)
    PF_BIND_CONTROL_SELECTOR(this, "button2Action", FriendHelpCell::button2Action)
    return nullptr;
}

void FriendHelpCell::onEnter()
{
    pf::TableViewCell::onEnter();
    FriendRowUi<FriendHelpCell>::enter(*this);
}

// The row lets go of its downloads before the base class leaves the scene.
void FriendHelpCell::onExit()
{
    FriendRowUi<FriendHelpCell>::exit(*this);
    pf::TableViewCell::onExit();
}

void FriendHelpCell::displayCell(UserDataPtr friendOne, UserDataPtr friendTwo, bool checked1, bool checked2)
{
    // No check-all state is kept here: the fixed false means that a row shown without a first
    // friend starts with its check-all box cleared.
    FriendRowUi<FriendHelpCell>::display(*this, std::move(friendOne), std::move(friendTwo), checked1, checked2, false);
}

void FriendHelpCell::setBackgroundColor(int parity)
{
    FriendRowUi<FriendHelpCell>::setBackgroundColor(*this, parity);
}

void FriendHelpCell::loadPicture()
{
    FriendRowUi<FriendHelpCell>::loadPicture(*this);
}

void FriendHelpCell::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    FriendRowUi<FriendHelpCell>::pictureDownloaded(*this, downloader, image);
}

void FriendHelpCell::button1Action(pf::Ref*, pf::ControlEvent)
{
    FriendRowUi<FriendHelpCell>::button1(*this);
}

void FriendHelpCell::button2Action(pf::Ref*, pf::ControlEvent)
{
    FriendRowUi<FriendHelpCell>::button2(*this);
}

void FriendHelpCell::KZCheckBoxDidChecked(kz::KZCheckBox* checkBox)
{
    // A null box is refused first, because it would otherwise equal a member that was never bound.
    if (!m_delegate || !checkBox) return;
    if (checkBox == check1)
        m_delegate->FriendHelpCell_cellChecked(checkBox, m_slot1.user);
    else if (checkBox == check2)
        m_delegate->FriendHelpCell_cellChecked(checkBox, m_slot2.user);
    else if (checkBox == checkAll)
        m_delegate->FriendHelpCell_allCellChecked(checkBox->isChecked());
}
