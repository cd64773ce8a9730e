#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shop_fixture.h"
#include "support/recording_script_sound.h"

// A shop with item tables, run through its windows by a script of steps:
// each step waits until its window takes input and presses one key there.
// Items (t_item): 7 Sword (weapon, Joshua only, 100 Dalen, stack 2), 8
// Staff (weapon nobody in the party wears, 50), 40 Potion (12, stack 5,
// sellable), 41 Tonic (10, sellable), 42 Relic (sellable flag clear), 50
// Gem (12) and 51 Bead (12), 900 and 904 Vyrite packs (10). Trade list 1
// (trade counter): Gem for 2 Potions and 10 Earth Vyrite (id 990); Bead for
// nothing (all counts 0). List 2 (make counter): Gem for 1 Tonic.
class ShopFlowTest : public ShopTest {
public:
    enum class At { Top, Goods, Sell, Quantity, YesNo, Report, MedalNum };
    struct Step {
        At at;
        int key;
    };

    static constexpr uint16_t kSword = 7;
    static constexpr uint16_t kStaff = 8;
    static constexpr uint16_t kPotion = 40;
    static constexpr uint16_t kTonic = 41;
    static constexpr uint16_t kRelic = 42;
    static constexpr uint16_t kGem = 50;
    static constexpr uint16_t kBead = 51;
    static constexpr uint16_t kEarthPack = 900;
    static constexpr uint16_t kTimePack = 904;

protected:
    void SetUp() override;

    // Runs shop n of `rows` through `steps`; false (with a failure) when the
    // script timed out or steps were left. The log is in m_shopLog, the
    // plain-text help line seen at each step in m_helps.
    bool RunSteps(const std::vector<ShopRow>& rows, int n, const std::vector<Step>& steps);
    // Steps that leave a shop from the top menu with cancel, and a yes or no
    // answer at a question.
    static std::vector<Step> Yes() { return {{At::YesNo, kUp}, {At::YesNo, kDecide}}; }
    static std::vector<Step> No() { return {{At::YesNo, kDecide}}; }
    // Reports shown, in order ("CGlobal::ShowReport: " lines of the log).
    std::vector<std::string> Reports() const;
    int Refusals() const;
    void SetInventory(const std::vector<std::pair<uint16_t, uint16_t>>& entries);
    uint16_t Held(uint16_t id) const;

    // A text with the report control character written as "%c".
    static std::string Readable(std::string text);

    std::vector<std::string> m_helps;
    // The questions of the Yes/No prompts answered, in order.
    std::vector<std::string> m_questions;
    std::unique_ptr<RecordingScriptSound> m_sound;
    // Called at each step as its key is pressed.
    std::function<void(CGlobal&, At)> m_onStep;
};

// Concatenates step lists.
std::vector<ShopFlowTest::Step> operator+(std::vector<ShopFlowTest::Step> a,
                                          const std::vector<ShopFlowTest::Step>& b);
