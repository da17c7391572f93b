#pragma once
// What a level keeps beside its resource stock: the multipliers and switches
// the player's owned quest items give it, and the floating amounts that rise
// over the entity that produced or received resources.

// Every value starts neutral (factor 1, switch off), so that a level whose
// bonuses were never applied still builds, extinguishes and cuts at the
// plain speed rather than not at all; LevelEconomy::ApplyItemBonuses sets
// them from the current profile's items.
struct ItemBonuses
{
    float bootsBonus = 1.0f;         // Boots, then Whell
    bool recipesBookOwned = false;   // RecipesBook
    float extinguisherBonus = 1.0f;  // Extinguisher
    float sawBonus = 1.0f;           // Saw, then Drill
    float kitchenSpoonBonus = 1.0f;  // KitchenSpoon, then Thermos
    float wineBottleBonus = 1.0f;    // WineBottle: the cocktail reward
    float maskBonus = 1.0f;          // Mask: the theatre reward
    float rubberDuckBonus = 1.0f;    // RubberDuck: the bath reward
    bool parfumeOwned = false;       // Parfume
    int calculatorBonus = 0;         // Calculator: added to the main building's income
    bool fireworksOwned = false;     // Fireworks
    float watchBonus = 1.0f;         // Watch
    float gloveBonus = 1.0f;         // Glove
    float shovelBonus = 1.0f;        // Shovel: garbage clearing
    float axeBonus = 1.0f;           // Axe: tree cutting
    float goldStatuetteBonus = 1.0f; // GoldStatuette
};

// One floating amount over an entity. The delay spaces the labels of one
// entity 0.4 s apart; the label shows once its delay has run out and goes
// when it has aged.
struct AmountLabel
{
    int resource = 0;
    float age = 0.0f;
    float delay = 0.0f;
    int amount = 0;
};
