#pragma once
// A menu item shown by up to three images (normal, selected, disabled), any
// nodes, usually sprites. The images are its children; the one matching the
// item's state is visible. Its size is the normal image's.

#include "pf/nodes/MenuItem.h"

namespace pf {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);

    // False without a normal image.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);

    virtual void setNormalImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    virtual void setSelectedImage(Node* image);
    Node* getSelectedImage() const { return m_selectedImage; }
    virtual void setDisabledImage(Node* image);
    Node* getDisabledImage() const { return m_disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Passed on to the images that have colour.
    void setColor(const Color3B& color) override;
    void setOpacity(unsigned char opacity) override;

private:
    void replaceImage(Node*& slot, Node* image, int z);
    void updateImagesVisibility();

    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

} // namespace pf
