#include "engine/rules/rules_presets.h"

namespace korvex {

namespace {

// Safe early levels, then a chance that falls by a fixed step each level;
// a failure only costs the press. Prices climb with the level.
TRulebook falling_rates()
{
    TRulebook rules;
    rules.name = "Falling rates";
    for (int level = 0; level < 15; ++level) {
        TLevelRule rule;
        rule.success = level < 3 ? 1.0 : 0.95 - 0.06 * (level - 3);
        rule.stay = 1.0 - rule.success;
        rule.price = 100.0 * (level + 1);
        rules.levels.push_back(rule);
    }
    return rules;
}

// Every failure takes the item one level down, never to +0 at once.
TRulebook one_step_back()
{
    TRulebook rules;
    rules.name = "One step back";
    for (int level = 0; level < 10; ++level) {
        TLevelRule rule;
        rule.success = level < 2 ? 1.0 : 0.7 - 0.05 * (level - 2);
        rule.down = 1.0 - rule.success;
        rule.price = 50;
        rules.levels.push_back(rule);
    }
    return rules;
}

// Failures are harmless below +7 and destroy the item from there; a
// protected press from +7 keeps the item where it was, for a price.
TRulebook risky_top()
{
    TRulebook rules;
    rules.name = "Risky top, protection on";
    for (int level = 0; level < 12; ++level) {
        TLevelRule rule;
        rule.success = level < 7 ? 0.8 : 0.5 - 0.05 * (level - 7);
        if (level < 7)
            rule.stay = 1.0 - rule.success;
        else
            rule.destroy = 1.0 - rule.success;
        rule.price = 200;
        rules.levels.push_back(rule);
    }
    rules.destroy_price = 5000;
    rules.protection = {true, 7, TProtectedFailure::stays, 800};
    return rules;
}

// Low chances, made bearable by a sure success after ten misses in a row.
TRulebook sure_after_ten()
{
    TRulebook rules;
    rules.name = "Sure after ten misses";
    for (int level = 0; level < 10; ++level) {
        TLevelRule rule;
        rule.success = 0.25;
        rule.stay = 0.75;
        rule.price = 100;
        rules.levels.push_back(rule);
    }
    rules.pity = {TPityKind::forced, 10, 0, 1};
    return rules;
}

} // namespace

std::vector<TRulesPreset> rules_presets(const TClimbParams& settings)
{
    return {{"The settings' rules", classic_rules(settings)},
            {"Falling rates", falling_rates()},
            {"One step back", one_step_back()},
            {"Risky top, protection on", risky_top()},
            {"Sure after ten misses", sure_after_ten()}};
}

} // namespace korvex
