#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CShopMenu;

// The known recipes that use the highlighted cooking ingredient, beside a
// shop's goods list, each coloured by whether the party holds enough of
// this ingredient and of the others.
class CCookCalcWindow : public CYr6Window {
public:
    static constexpr int32_t kInnerWidth = 136;
    static constexpr int32_t kInnerHeight = 197;
    static constexpr int kRecipes = 32;  // recipes looked at
    static constexpr int kMaxLines = 24; // names shown
    // Name colours: short of this ingredient, short of another, enough.
    static constexpr int kShortOfThis = 6;
    static constexpr int kShortOfOther = 0;
    static constexpr int kEnough = 11;
    // The item type of cooking ingredients, the goods this window compares.
    static constexpr uint8_t kIngredientType = 20;

    void Open(CShopMenu* owner, int32_t id, int32_t x, int32_t y);
    // Shows ingredient `id`; its recipe lines are worked out again.
    void SetItem(int32_t id);
    void DrawText(int32_t x, int32_t y) override;

    // The recipe lines of the ingredient: the recipe index and its colour.
    // Worked out when the item is set, not every frame.
    struct stLine {
        int16_t recipe;
        int16_t colour;
    };
    void BuildLines();

    CShopMenu* m_pOwner = nullptr;
    int32_t m_nItem = 0;
    int32_t m_nLines = 0;
    stLine m_aLine[kMaxLines] = {};
};
