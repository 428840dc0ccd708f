// The F1 debug panel: cheats, counters and live tuning values for testing. Nothing here is saved;
// the controls that change the simulated world go through game/ui/hud/debug_panel_actions.cpp,
// which records them into the solo run's stream and refuses them in a network game and while a
// replay or a resumed run plays; they are shown disabled there.
#include <imgui.h>

#include <atomic>
#include <cstdio>

#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/hud/debug_panel_actions.h"

namespace game {

namespace {

// ImGui also rounds a dragged value to the precision of its format, so three decimals set the
// finest step, which matters on short ranges such as 0 to 0.3.
constexpr const char* kFloatFormat = "%.3f";

// Writes straight through the reference, with no permission check and no record. Values that must
// go through the debug actions use switchSlider instead.
void floatSlider(const char* label, float& value, float low, float high) {
    ImGui::SliderFloat(label, &value, low, high, kFloatFormat);
}

// A slider over one of the panel's float switches of the simulated world.
void switchSlider(Game& game, const char* label, DebugEdit edit, float value, float low, float high) {
    // ImGui edits the by-value copy and returns true only on a frame that changed it. The game's
    // own value moves only if debugSetSwitch accepts the edit; after a refusal the next frame
    // shows the old value again.
    if (ImGui::SliderFloat(label, &value, low, high, kFloatFormat)) debugSetSwitch(game, edit, floatBits(value));
}

// A slider over one of the audio object's volumes, which the mixer thread reads as atomics.
void volumeSlider(const char* label, std::atomic<float>& volume) {
    // ImGui needs a plain float to point at, so it gets a local copy. Storing only on a change
    // keeps an idle slider from overwriting a volume set elsewhere.
    float value = volume.load();
    if (ImGui::SliderFloat(label, &value, 0.0f, 1.0f, kFloatFormat)) volume.store(value);
}

// Expects the caller to have opened the disabled scope. The results are ignored, because a refused
// action simply leaves the game as it was.
void cheatButtons(Game& game) {
    if (ImGui::Button("+100 wrogow")) debugSpawnHundred(game);
    ImGui::SameLine();
    if (ImGui::Button("Level up")) debugLevelUp(game);
    if (ImGui::Button("+1 minuta")) debugAddMinute(game);
    ImGui::SameLine();
    if (ImGui::Button("Boss")) debugSpawnBoss(game);
    ImGui::SameLine();
    if (ImGui::Button("Elity obok")) debugElitesNearby(game);
    ImGui::SameLine();
    if (ImGui::Button("Teleporter obok")) debugTeleporterNearby(game);
    ImGui::SameLine();
    if (ImGui::Button("Naladuj")) debugChargeTeleporter(game);
    ImGui::SameLine();
    if (ImGui::Button("Nastepny etap")) debugNextStage(game);
    ImGui::SameLine();
    if (ImGui::Button("Wszystkie bronie max")) debugMaxAllWeapons(game);
}

// The class choices stay usable without cheats, since they only write the menu's selection; the
// disabled scope covers just the buttons below them.
void heroChoices(Game& game, bool cheats) {
    // The position in this list is the number stored in menuHeroClass, so the order must follow
    // the class numbering and the list needs at least kHeroClassCount names.
    static const char* const kClassNames[] = {"Łotrzyk", "Rycerz", "Mag", "Barbarzyńca"};
    // The class names need Polish letters, which the panel's built-in face does not have.
    const bool fontPushed = pushInterfaceFont(game.gpu.fontSmall);
    for (int i = 0; i < kHeroSlots; ++i) {
        // ImGui derives a widget's identity from its label, so the slot number in the text also
        // keeps the combos apart; slot 0 reads "Postac gracza 1".
        char label[32];
        std::snprintf(label, sizeof label, "Postac gracza %d", i + 1);
        int choice = game.menus.menuHeroClass[i];
        if (ImGui::Combo(label, &choice, kClassNames, kHeroClassCount))
            game.menus.menuHeroClass[i] = static_cast<std::uint8_t>(choice);
    }
    // Pops only what was really pushed, as an unmatched pop would break ImGui's font stack.
    if (fontPushed) ImGui::PopFont();
    ImGui::TextDisabled("(postac zmienia sie od nastepnej gry, takze zablokowana)");

    ImGui::BeginDisabled(!cheats);
    if (ImGui::Button("+100 zlota")) debugAddGold(game);
    ImGui::SameLine();
    if (ImGui::Button("Losowy przedmiot")) debugRandomItem(game);
    ImGui::SameLine();
    if (ImGui::Button("Bonusy obok")) debugPickupsNearby(game);
    if (ImGui::Button("Ewoluuj wszystko")) debugEvolveAll(game);
    ImGui::EndDisabled();
}

void feelSection(Game& game) {
    // A closed header ends the section at once, so its widgets are not submitted that frame; the
    // other sections do the same.
    if (!ImGui::CollapsingHeader("Odczucia")) return;
    floatSlider("Drzenie ekranu", game.frameState.shakeScale, 0.0f, 2.0f);
    ImGui::Checkbox("Liczby obrazen", &game.frameState.showDamageNumbers);
    if (ImGui::Button("Test wstrzasu")) game.addCameraShake(-1, 0.8f);
}

void soundSection(Game& game) {
    if (!ImGui::CollapsingHeader("Dzwiek")) return;
    volumeSlider("Glosnosc", game.audio.masterVolume);
    volumeSlider("Efekty", game.audio.sfxVolume);
    volumeSlider("Muzyka", game.audio.musicVolume);
    // The index of a name is the category handed to playMusicCategory, so reordering the names
    // would make buttons start the wrong music. The loop's bound of 8 must match the list's
    // length.
    static const char* const kMusicButtons[] = {"menu",  "etap 1", "etap 2", "etap 3",
                                                "final", "boss",   "boss 2", "sklep"};
    for (int category = 0; category < 8; ++category) {
        // Breaks the buttons into rows of four: categories 0 and 4 start a new row, the others
        // continue the current one.
        if (category % 4 != 0) ImGui::SameLine();
        if (ImGui::Button(kMusicButtons[category])) game.playMusicCategory(category, 2.0f);
    }
}

void cameraSection(Game& game) {
    if (!ImGui::CollapsingHeader("Kamera")) return;
    // A reference, so the sliders change the live camera tuning in the same frame. It belongs to
    // the frame state and not to the simulation, hence no cheats flag here.
    CameraTuning& tuning = game.frameState.cameraTuning;
    floatSlider("Za plecami: odleglosc", tuning.followDistance, 3.0f, 20.0f);
    floatSlider("Za plecami: FOV", tuning.followFov, 40.0f, 100.0f);
    floatSlider("Z gory: odleglosc", tuning.topDistance, 8.0f, 50.0f);
    floatSlider("Z gory: kat", tuning.topAngle, 20.0f, 89.0f);
    floatSlider("Z gory: FOV", tuning.topFov, 20.0f, 70.0f);
}

void terrainSection(Game& game, bool cheats) {
    if (!ImGui::CollapsingHeader("Teren")) return;
    ImGui::BeginDisabled(!cheats);
    // The checkbox flips this local copy; the terrain itself changes only through the action,
    // which can refuse and record.
    bool flat = game.sim.world.terrain.flatAll != 0;
    if (ImGui::Checkbox("Plaski teren", &flat)) debugSetFlatTerrain(game, flat);
    float amplitude = game.sim.world.terrain.reliefAmplitude;
    // True on each frame of a drag that changes the value, so one long drag applies many edits,
    // each with its own terrain rebuild.
    if (ImGui::SliderFloat("Wysokosc wzgorz", &amplitude, 0.0f, 3.0f, kFloatFormat))
        debugSetReliefAmplitude(game, amplitude);
    ImGui::EndDisabled();
}

void movementSection(Game& game, bool cheats) {
    if (!ImGui::CollapsingHeader("Ruch")) return;
    // A copy taken before the sliders run: an edit made by one of them reaches the simulation at
    // once, while the rest of this frame still shows the values from its start.
    const MovementTuning m = game.sim.movement;
    ImGui::BeginDisabled(!cheats);
    switchSlider(game, "Przyspieszenie", DebugEdit::Acceleration, m.acceleration, 10.0f, 150.0f);
    switchSlider(game, "Sterowanie w powietrzu", DebugEdit::AirControl, m.airControl, 0.0f, 60.0f);
    switchSlider(game, "Tarcie", DebugEdit::Friction, m.friction, 1.0f, 30.0f);
    switchSlider(game, "Wytracanie nadmiaru", DebugEdit::ExcessDrag, m.excessDrag, 0.0f, 10.0f);
    switchSlider(game, "Tarcie slizgu", DebugEdit::SlideFriction, m.slideFriction, 0.0f, 5.0f);
    switchSlider(game, "Kopniecie slizgu", DebugEdit::SlideKick, m.slideKick, 0.0f, 10.0f);
    switchSlider(game, "Skok ze slizgu x", DebugEdit::SlideJumpFactor, m.slideJumpFactor, 1.0f, 1.6f);
    switchSlider(game, "Limit rozpedu (x bieg)", DebugEdit::SoftLimit, m.softLimit, 1.0f, 3.0f);
    switchSlider(game, "Twardy limit (x bieg)", DebugEdit::HardLimit, m.hardLimit, 1.5f, 5.0f);
    switchSlider(game, "Grawitacja", DebugEdit::Gravity, m.gravity, 5.0f, 80.0f);
    switchSlider(game, "Sila skoku", DebugEdit::JumpSpeed, m.jumpSpeed, 3.0f, 25.0f);
    // The one integer among these switches: it is passed as a plain number, not through floatBits
    // as the sliders above and below do.
    int airJumps = m.extraAirJumps;
    if (ImGui::SliderInt("Skoki w powietrzu", &airJumps, 0, 3, "%d"))
        debugSetSwitch(game, DebugEdit::ExtraAirJumps, static_cast<std::uint32_t>(airJumps));
    switchSlider(game, "Coyote time", DebugEdit::CoyoteTime, m.coyoteTime, 0.0f, 0.3f);
    switchSlider(game, "Bufor skoku", DebugEdit::JumpBuffer, m.jumpBuffer, 0.0f, 0.3f);
    ImGui::EndDisabled();
}

void lookSection(Game& game) {
    if (!ImGui::CollapsingHeader("Wyglad")) return;
    ImGui::Checkbox("Post-process (bloom)", &game.gpu.post.enabled);
    floatSlider("Sila bloomu", game.gpu.post.bloomStrength, 0.0f, 4.0f);
    floatSlider("Winieta", game.gpu.post.vignette, 0.0f, 1.0f);
    // These controls write the world's lighting in place, so they work whether or not cheats are
    // allowed and leave no record in a replay.
    Lighting& light = game.sim.world.lighting;
    floatSlider("Mgla: start", light.fogStart, 0.0f, 30.0f);
    floatSlider("Mgla: gestosc", light.fogDensity, 0.0f, 0.3f);
    // ColorEdit3 reads and writes three consecutive floats from this address, so it relies on the
    // colour's x, y and z lying next to each other.
    ImGui::ColorEdit3("Kolor mgly", &light.fogColor.x);
    ImGui::ColorEdit3("Swiatlo", &light.lightColor.x);
    ImGui::ColorEdit3("Latarnia", &light.lanternColor.x);
    ImGui::ColorEdit3("Swiatlo latarni na mapie", &light.warmColor.x);
    ImGui::ColorEdit3("Mgla przy brzegu", &light.groundFogColor.x);
    floatSlider("Zasieg latarni", light.lanternRadius, 0.0f, 25.0f);
    ImGui::ColorEdit3("Ambient gora", &light.ambientTop.x);
    ImGui::ColorEdit3("Ambient dol", &light.ambientBottom.x);
    ImGui::ColorEdit3("Poswiata krawedzi", &light.rimColor.x);
    ImGui::ColorEdit3("Ziemia", &light.groundColor.x);
    ImGui::ColorEdit3("Oczy szkieletow", &light.skeletonEyeColor.x);
}

}  // namespace

// Rebuilds the whole panel each frame from the current game state. The permission is read once at
// the top and handed to the sections that change the simulation; the sections without that
// parameter stay usable during network games and replays.
void Game::drawDebugPanel(const engine::FrameInfo&) {
    // Position and size apply only when ImGui has no remembered layout for the window, so a panel
    // the user moved stays put. The zero height lets it fit its contents.
    ImGui::SetNextWindowPos(ImVec2(10.0f, 130.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360.0f, 0.0f), ImGuiCond_FirstUseEver);
    // The result is not needed: End must be called even when the window is collapsed.
    ImGui::Begin("Gra (debug)");

    // Nothing of this panel travels to the other players: in a network game whatever would
    // change the simulated world stays switched off, and so it does while a recording plays.
    const bool cheats = debugCheatsAllowed(*this);

    ImGui::Text("Wrogowie: %zu  Pociski: %zu  Krysztaly: %zu", sim.enemies.size(), sim.playerProjectiles.size(), sim.xpGems.size());
    ImGui::Text("Seed runu: %u", sim.runSeed);
    ImGui::Text("Gracz 1: %.1f, %.1f", static_cast<double>(sim.heroes[0].position.x),
                static_cast<double>(sim.heroes[0].position.y));
    // Cheats are refused for just two reasons, so when no replay is playing the cause must be the
    // network game. If both held, the replay text would win.
    if (!cheats)
        ImGui::TextDisabled(replays.replayPlayer.playing ? "(powtorka: zmiany swiata gry wylaczone)"
                                                         : "(gra sieciowa: zmiany swiata gry wylaczone)");

    // Each BeginDisabled needs its EndDisabled on the same path, so nothing between them may
    // return early.
    ImGui::BeginDisabled(!cheats);
    // A copy for the checkbox to flip; debugSetGodMode makes the real change, and the box falls
    // back next frame if it was refused.
    bool god = heroesInvulnerable;
    if (ImGui::Checkbox("Niesmiertelnosc", &god)) debugSetGodMode(*this, god);
    switchSlider(*this, "Mnoznik spawnu", DebugEdit::SpawnMultiplier, spawnMultiplier, 0.0f, 10.0f);
    cheatButtons(*this);
    ImGui::EndDisabled();

    ImGui::Separator();
    ImGui::Text("CPU: symulacja %.2f ms, render %.2f ms, wywolan rysowania %d", static_cast<double>(simTimeAvg),
                static_cast<double>(frameState.renderMsAvg), frameState.drawCalls);
    // A second scope of its own, so that the timing text above is not dimmed along with the
    // controls.
    ImGui::BeginDisabled(!cheats);
    bool stress = stressMode;
    if (ImGui::Checkbox("Test wydajnosci", &stress)) debugSetStressMode(*this, stress);
    ImGui::SameLine();
    int stressCount = stressEnemyCount;
    // The "##" hides the label but still gives the slider its identity; the checkbox on the same
    // row serves as its caption.
    if (ImGui::SliderInt("##stress", &stressCount, 100, 5000, "%d"))
        debugSetSwitch(*this, DebugEdit::StressEnemyCount, static_cast<std::uint32_t>(stressCount));
    ImGui::EndDisabled();
    // Called outside the disabled scope, because it opens one only around its own cheat buttons.
    heroChoices(*this, cheats);

    ImGui::Separator();
    ImGui::TextUnformatted(debugHeroFactorLine(*this).c_str());
    // Not tied to the cheats flag: the view mode is written to the cameras without passing through
    // panelEdit.
    bool topView = debugTopView(*this);
    if (ImGui::Checkbox("Widok z gory (V)", &topView)) debugSetTopView(*this, topView);

    feelSection(*this);
    soundSection(*this);
    cameraSection(*this);
    terrainSection(*this, cheats);
    movementSection(*this, cheats);
    lookSection(*this);

    ImGui::End();
}

}  // namespace game
