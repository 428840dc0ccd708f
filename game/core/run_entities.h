#pragma once
// The entity lists of one run's world. The simulated run holds the live lists and a RunStash those
// of a waiting run (or of the world seen through a portal); moving, swapping and clearing them all
// go through forEachList, so a list added here is handled everywhere at once.
#include <utility>
#include <vector>

#include "game/combat/combat_records.h"
#include "game/combat/enemy.h"
#include "game/core/run_records.h"

namespace game {

struct RunEntities {
    std::vector<EnemyState> enemies;
    std::vector<Corpse> corpses;
    std::vector<Ragdoll> ragdolls;
    std::vector<PlayerProjectile> playerProjectiles;
    std::vector<EnemyProjectile> enemyProjectiles;
    std::vector<BossHazard> bossHazards;
    std::vector<FireZone> fireZones;
    std::vector<WeaponStrike> weaponStrikes;
    std::vector<Totem> totems;
    std::vector<Tornado> tornadoes;
    std::vector<RuneMine> runeMines;
    std::vector<GroundZone> groundZones;
    std::vector<DreadWave> dreadWaves;
    std::vector<CombatEffect> combatEffects;
    std::vector<Pickup> pickups;
    std::vector<PendingBlast> pendingBlasts;
    std::vector<Particle> particles;
    std::vector<XpGem> xpGems;

    // Calls visit(list) for every list of this record, in declaration order.
    template <class Visit>
    void forEachList(Visit&& visit) {
        visitLists(*this, visit);
    }
    template <class Visit>
    void forEachList(Visit&& visit) const {
        visitLists(*this, visit);
    }
    // Calls visit(mine, theirs) for every list of this record and the matching list of other.
    template <class Visit>
    void forEachListPair(RunEntities& other, Visit&& visit) {
        auto& a = *this;
        auto& b = other;
        visit(a.enemies, b.enemies);
        visit(a.corpses, b.corpses);
        visit(a.ragdolls, b.ragdolls);
        visit(a.playerProjectiles, b.playerProjectiles);
        visit(a.enemyProjectiles, b.enemyProjectiles);
        visit(a.bossHazards, b.bossHazards);
        visit(a.fireZones, b.fireZones);
        visit(a.weaponStrikes, b.weaponStrikes);
        visit(a.totems, b.totems);
        visit(a.tornadoes, b.tornadoes);
        visit(a.runeMines, b.runeMines);
        visit(a.groundZones, b.groundZones);
        visit(a.dreadWaves, b.dreadWaves);
        visit(a.combatEffects, b.combatEffects);
        visit(a.pickups, b.pickups);
        visit(a.pendingBlasts, b.pendingBlasts);
        visit(a.particles, b.particles);
        visit(a.xpGems, b.xpGems);
    }

    // Moves every list of source here; source is left with empty lists (a moved-from vector is
    // only valid, not empty, so it is cleared on purpose).
    void takeListsFrom(RunEntities& source) {
        forEachListPair(source, [](auto& mine, auto& theirs) {
            mine = std::move(theirs);
            theirs.clear();
        });
    }
    // Exchanges every list with other.
    void swapLists(RunEntities& other) {
        forEachListPair(other, [](auto& mine, auto& theirs) { mine.swap(theirs); });
    }
    // Empties every list, keeping the reserved capacity.
    void clearLists() {
        forEachList([](auto& list) { list.clear(); });
    }

private:
    template <class Self, class Visit>
    static void visitLists(Self& self, Visit& visit) {
        visit(self.enemies);
        visit(self.corpses);
        visit(self.ragdolls);
        visit(self.playerProjectiles);
        visit(self.enemyProjectiles);
        visit(self.bossHazards);
        visit(self.fireZones);
        visit(self.weaponStrikes);
        visit(self.totems);
        visit(self.tornadoes);
        visit(self.runeMines);
        visit(self.groundZones);
        visit(self.dreadWaves);
        visit(self.combatEffects);
        visit(self.pickups);
        visit(self.pendingBlasts);
        visit(self.particles);
        visit(self.xpGems);
    }
};

}  // namespace game
