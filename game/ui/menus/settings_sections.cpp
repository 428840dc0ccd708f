// The rows of the four settings sections, and the developer code with its experience row.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/settings_rows.h"
#include "game/ui/menus/settings_rules.h"

namespace game {
namespace {

// Lays out the rows of the sound, graphics, controls and general sections and ties each to its
// stored value. Row numbers are written by hand and must run without gaps, in step with
// settingsEntryCount, because menuIndex selects by them. Sliders and toggles edit the value in
// place; for a choice, the code here turns the returned step into a value and raises rows.changed,
// which makes drawSection apply the settings. The general section ends with a code entry:
// submitDevCode compares its hash with the digest in game.menus, and a match reveals the row that
// calls addDevXp.
struct ControlLine {
    const char* action;
    const char* binding[3];  // keyboard and mouse, pad, touch; null where the page has no such line
};

// Shared by the three pages, so each line must fill all three bindings: controlsList prints
// binding[page] without a null test.
constexpr ControlLine kControlLines[] = {
    {"Ruch", {"W A S D / strzałki", "lewa gałka", "palec na lewej połowie ekranu"}},
    {"Kamera", {"mysz, Q / R obrót", "prawa gałka", "przesuń palcem po prawej"}},
    {"Skok", {"Spacja", "A", "przycisk Skok"}},
    {"Ślizg", {"Shift / Ctrl", "B / lewy spust (LT)", "przycisk Ślizg"}},
    {"Umiejętność", {"C / prawy przycisk myszy", "Y / prawy bumper (RB)", "przycisk z nazwą umiejętności"}},
    {"Użyj (skrzynia, kapliczka)", {"E / F", "X", "przycisk Użyj (świeci obok)"}},
    {"Zmiana widoku", {"V", "Back / View", "przycisk Widok"}},
    {"Mapa", {"M / Tab", "lewy bumper (LB)", "przycisk Mapa"}},
    {"Pauza", {"Esc / P", "Start", "przycisk z dwiema kreskami"}},
};

// The lines each page adds after the shared ones.
constexpr ControlLine kKeyboardTail[] = {
    {"Zrzut ekranu", {"F12", nullptr, nullptr}},
    {"Menu: wybór", {"Enter / Spacja", nullptr, nullptr}},
    {"Menu: wstecz", {"Esc / Backspace", nullptr, nullptr}},
};
// A tail fills only the column of its own page. controlsList reads just that column, so the nulls
// are not reached.
constexpr ControlLine kPadTail[] = {
    {"Menu: wybór", {nullptr, "A", nullptr}},
    {"Menu: wstecz", {nullptr, "B / Start", nullptr}},
    {"Menu: ruch", {nullptr, "krzyżak / lewa gałka", nullptr}},
};
constexpr ControlLine kTouchTail[] = {
    {"Menu", {nullptr, nullptr, "dotknij przycisku"}},
};

void controlLine(const char* action, const char* binding) {
    const float start = ImGui::GetCursorPosX();
    // An empty action still draws an empty item, so SameLine has something to continue and the
    // binding stays in its column.
    if (action[0] == '\0') {
        ImGui::TextUnformatted("");
    } else {
        ImGui::TextColored(menuHintColour, "%s", engine::tr(action));
    }
    // The same 250 px as in settingsRowLabel, which lines the bindings up with the controls of the
    // rows above.
    ImGui::SameLine(start + 250.0f);
    ImGui::TextColored(menuTextColour, "%s", engine::tr(binding));
}

void controlsList(int page) {
    // page indexes the binding array directly and must be 0 to 2; controlsSettingsRows clamps it
    // before the call.
    for (const ControlLine& line : kControlLines) controlLine(line.action, line.binding[page]);
    if (page == 0)
        for (const ControlLine& line : kKeyboardTail) controlLine(line.action, line.binding[0]);
    if (page == 1)
        for (const ControlLine& line : kPadTail) controlLine(line.action, line.binding[1]);
    if (page == 2)
        for (const ControlLine& line : kTouchTail) controlLine(line.action, line.binding[2]);
}

// A choice step of a graphics option: the new value and the changed flag.
template <typename Value>
void takeStep(SettingsRows& rows, int step, Value& value, Value next) {
    // next is computed even without a step, so it has to be ignored here. For a stored scale of
    // 75, renderScaleAfterStep with step 0 gives 70, and merely drawing the row would change the
    // setting.
    if (step == 0) return;
    value = next;
    rows.changed = true;
}

}  // namespace

void soundSettingsRows(SettingsRows& rows) {
    Settings& s = rows.game.progress.settings;
    sliderRow(rows, 0, "Głośność ogólna", s.masterVolume, 1.0f, "Mnoży głośność muzyki i efektów.");
    sliderRow(rows, 1, "Muzyka", s.musicVolume, 1.0f, nullptr);
    // drawSection plays its sample sound for row 2 of this section, so this number and that test
    // must change together.
    sliderRow(rows, 2, "Efekty dźwiękowe", s.sfxVolume, 1.0f, "Przy zmianie słychać dźwięk próbny.");
}

void graphicsSettingsRows(SettingsRows& rows) {
    Settings& s = rows.game.progress.settings;
    static constexpr const char* kPresets[] = {"Niska", "Średnia", "Wysoka", "Własne"};
    static constexpr const char* kScales[] = {"50%", "60%", "70%", "85%", "100%"};
    static constexpr const char* kLimits[] = {"bez limitu", "30", "60", "90", "120", "144", "240"};
    static constexpr const char* kDistances[] = {"blisko", "średnio", "cała mapa"};
    static constexpr const char* kAmounts[] = {"mało", "średnio", "dużo"};
    static constexpr const char* kGrass[] = {"brak", "mało", "dużo"};
    static constexpr const char* kPortals[] = {"sam wir", "niska", "wysoka"};

    // The clamp is for display only; the stored value stays as it is until a step is taken.
    int step = choiceRow(rows, 0, "Jakość grafiki", std::clamp(s.graphicsPreset, 0, 3), kPresets, 4,
                         "Gotowy zestaw. Niska: dla słabych laptopów i telefonów. Zmiana pojedynczej opcji ustawia "
                         "Własne.");
    if (step != 0) {
        // A step lands on 0, 1 or 2 and so never selects the custom entry: from 3, right gives 0
        // and left gives 2.
        s.applyGraphicsPreset(graphicsPresetAfterStep(s.graphicsPreset, step));
        rows.changed = true;
    }
    toggleRow(rows, 1, "Pełny ekran", s.fullscreen, "Gra na cały ekran zamiast w oknie.");

    bool presetOption = false;  // an option the presets set changed this frame
    // From here rows.changed serves as a detector for one group of rows at a time. It is cleared
    // before each group and read after it, so what the first two rows reported has to be kept
    // here.
    const bool before = rows.changed;
    rows.changed = false;
    step = choiceRow(rows, 2, "Rozdzielczość 3D", renderScaleChoice(s.renderScale), kScales, 5,
                     "Mniej = więcej klatek na sekundę, ale obraz bardziej rozmyty. Napisy zostają ostre.", false);
    // Steps through the list and stops at its ends: 100 with step -1 becomes 85, and 50 with step
    // -1 stays 50.
    takeStep(rows, step, s.renderScale, renderScaleAfterStep(s.renderScale, step));
    presetOption = rows.changed;

    // VSync and the frame limit are not part of a preset.
    rows.changed = false;
    toggleRow(rows, 3, "Synchronizacja (VSync)", s.vsync,
              "Czeka na odświeżenie monitora: bez poszarpanego obrazu. Wyłącz, jeśli gra wydaje się opóźniona.");
    step = choiceRow(rows, 4, "Limit klatek", fpsLimitChoice(s.fpsLimit), kLimits, 7,
                     "Najwięcej klatek na sekundę. Niższy limit: cichszy i chłodniejszy laptop.");
    takeStep(rows, step, s.fpsLimit, fpsLimitAfterStep(s.fpsLimit, step));
    const bool outsidePreset = rows.changed;

    rows.changed = false;
    toggleRow(rows, 5, "Poświata (bloom)", s.bloom,
              "Świecące pociski i kryształy lekko się rozmywają. Wyłączenie daje sporo klatek.");
    toggleRow(rows, 6, "Cienie", s.shadows, "Ciemne plamy pod postaciami, wrogami i dekoracjami.");
    toggleRow(rows, 7, "Sylwetka gracza", s.outline,
              "Gdy bohatera zasłaniają wrogowie lub dekoracje, widać jego delikatną sylwetkę.");
    toggleRow(rows, 8, "Mgła w oddali", s.fog, "Lekka mgła: dalej widać, ale mniej klimatu.", "gęsta", "lekka");
    step = choiceRow(rows, 9, "Zasięg widzenia", s.viewDistance, kDistances, 3,
                     "Jak daleko widać teren, dekoracje i wrogów. Cała mapa: w oddali uproszczony teren za "
                     "delikatną mgłą.");
    // wrapChoice also brings a stored value outside the list back into it. From 2, step +1 wraps
    // to 0.
    takeStep(rows, step, s.viewDistance, wrapChoice(s.viewDistance, step, 3));
    step = choiceRow(rows, 10, "Iskry i odłamki", s.particles, kAmounts, 3,
                     "Cząsteczki przy trafieniach i wybuchach. Mniej = szybciej przy hordzie.");
    takeStep(rows, step, s.particles, wrapChoice(s.particles, step, 3));
    step =
        choiceRow(rows, 11, "Trawa i drobiazgi", s.grass, kGrass, 3, "Kępki trawy, kamyki, kości i grzyby na ziemi.");
    takeStep(rows, step, s.grass, wrapChoice(s.grass, step, 3));
    toggleRow(rows, 12, "Modele bohaterów", s.heroDetail,
              "Uproszczone: około 2,5 raza mniej trójkątów, ta sama tekstura i animacje.", "pełne", "uproszczone");
    toggleRow(rows, 13, "Modele wrogów", s.enemyDetail, "Uproszczone szkielety: lżej przy setkach wrogów naraz.",
              "pełne", "uproszczone");
    toggleRow(rows, 14, "Bezwładne ciała", s.ragdolls,
              "Pokonani wrogowie blisko ciebie odlatują od ciosu i padają bezwładnie (rag doll).");
    step = choiceRow(rows, 15, "Widok przez portal", s.portals, kPortals, 3,
                     "Świat za portalem na żywo. Niska: połowa rozdzielczości, bez trawy i cieni.");
    takeStep(rows, step, s.portals, wrapChoice(s.portals, step, 3));
    presetOption = presetOption || rows.changed;

    // Runs after the last option row, so it sees the final values of the frame. The preset row is
    // already drawn and shows the result in the next one. A change to VSync or the frame limit
    // alone does not reach this.
    if (presetOption) s.graphicsPreset = s.detectGraphicsPreset();
    // Joins the groups again. Without this the flag would tell only about the last group, and
    // drawSection could miss a change made higher up.
    rows.changed = before || outsidePreset || presetOption;
}

void controlsSettingsRows(SettingsRows& rows) {
    Game& game = rows.game;
    Settings& s = game.progress.settings;
    static constexpr const char* kPages[] = {"Klawiatura i mysz", "Pad", "Dotyk"};
    sliderRow(rows, 0, "Czułość myszy", s.mouseSensitivity, 3.0f, "Jak szybko kamera obraca się za myszą.");
    // The slider itself goes down to 0, so the lower limit is set afterwards: 0 % is stored as 0.1
    // and shows as 10 % in the next frame.
    s.mouseSensitivity = std::max(s.mouseSensitivity, 0.1f);
    const int step = choiceRow(rows, 1, "Pokaż przyciski", game.menus.controlsPage, kPages, 3,
                               "Lista przycisków dla wybranego urządzenia.");
    // The page is a matter of display and not a setting, so rows.changed stays as it is.
    if (step != 0) game.menus.controlsPage = wrapChoice(game.menus.controlsPage, step, 3);
    // Must come before controlsList, which uses the page as an array index.
    game.menus.controlsPage = std::clamp(game.menus.controlsPage, 0, 2);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    controlsList(game.menus.controlsPage);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
}

void generalSettingsRows(SettingsRows& rows) {
    Game& game = rows.game;
    Settings& s = game.progress.settings;
    static constexpr const char* kLanguages[] = {"Polski", "English"};
    static constexpr const char* kChatLanguages[] = {"Polski", "English", "Hrvatski"};

    // The final false shows the language names as written, without passing them through the
    // translation.
    int step = choiceRow(rows, 0, "Język / Language", std::clamp(s.language, 0, 1), kLanguages, 2,
                         "Język napisów w grze.", false);
    if (step != 0) {
        s.language = wrapChoice(s.language, step, 2);
        rows.changed = true;
    }
    sliderRow(rows, 1, "Drżenie ekranu", s.screenShake, 2.0f, "Siła potrząsania kamerą przy trafieniach i wybuchach.");
    toggleRow(rows, 2, "Liczby obrażeń", s.damageNumbers, "Liczby nad trafionymi wrogami.");
    toggleRow(rows, 3, "Wysyłaj statystyki rozgrywek", s.telemetry,
              "Po każdej wyprawie gra wysyła na serwer gry jej przebieg (klasa, bronie, zakupy, wynik, wydajność), "
              "żeby poprawiać balans i szukać błędów. Bez danych osobowych. Wyłączone: nic nie jest wysyłane.");
    toggleRow(rows, 4, "Tłumacz czat", s.chatTranslate,
              "Wiadomości innych graczy są automatycznie tłumaczone na język czatu. Tab przy otwartym czacie "
              "pokazuje oryginały.");
    // s.language may have changed in row 0 of this same frame, and an automatic chat language
    // follows it at once. With -1 stored and interface language 0, the row shows Polski.
    step = choiceRow(rows, 5, "Język czatu", chatLanguageChoice(s.chatLanguage, s.language), kChatLanguages, 3,
                     "Na ten język tłumaczone są wiadomości innych graczy.", false);
    if (step != 0) {
        // Only a step writes the value, so drawing leaves the automatic setting alone. From -1
        // with interface language 0, right stores 1.
        s.chatLanguage = chatLanguageAfterStep(s.chatLanguage, s.language, step);
        rows.changed = true;
    }

    // The developer code.
    float start = ImGui::GetCursorPosX();
    float top = ImGui::GetCursorPosY();
    bool selected = settingsRow(rows, 6, "Kod dewelopera: po dobrym kodzie można dodać sobie doświadczenie postaci.");
    settingsRowLabel(rows, 6, "Kod dewelopera", start);
    // SetKeyboardFocusHere acts on the widget that follows, so it must come before the InputText.
    // The request is raised further down, when the selected row is confirmed, and so takes effect
    // one frame later.
    if (game.menus.devCodeFocus) {
        ImGui::SetKeyboardFocusHere();
        game.menus.devCodeFocus = false;
    }
    ImGui::SetNextItemWidth(200.0f);
    // With EnterReturnsTrue the call reports Enter and not each edit.
    const bool entered = ImGui::InputText("##devcode", game.menus.devCodeInput, sizeof game.menus.devCodeInput,
                                          ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    const bool pressed = ImGui::SmallButton(engine::tr("OK##devcode"));
    if (selected && rows.nav.confirm) game.menus.devCodeFocus = true;
    // An empty field is ignored: no refusal message and no change to the unlocked state.
    if ((entered || pressed) && game.menus.devCodeInput[0] != '\0') submitDevCode(game);
    endSettingsRow(rows, top);

    // submitDevCode has already run, so a code accepted just above brings up the next row in this
    // same frame.
    if (!game.menus.devUnlocked) return;
    start = ImGui::GetCursorPosX();
    top = ImGui::GetCursorPosY();
    selected = settingsRow(rows, 7, "Ile doświadczenia postaci dodać. Strzałki zmieniają o 100, Enter dodaje.");
    settingsRowLabel(rows, 7, "Dodaj doświadczenie", start);
    ImGui::SetNextItemWidth(130.0f);
    ImGui::InputInt("##devsouls", &game.menus.devXpAmount, 10, 100);
    if (selected) game.menus.devXpAmount = devXpAmountAfterKeys(game.menus.devXpAmount, rows.nav.left != 0, rows.nav.right != 0);
    // With no key given this only clamps, also when the row is not selected. A typed -50 becomes 0
    // and 2,000,000 becomes 1,000,000 before the button can use it.
    game.menus.devXpAmount = devXpAmountAfterKeys(game.menus.devXpAmount, false, false);
    ImGui::SameLine();
    if (ImGui::SmallButton(engine::tr("Dodaj##devsouls")) || (selected && rows.nav.confirm)) addDevXp(game);
    endSettingsRow(rows, top);
}

void submitDevCode(Game& game) {
    // strnlen stops at the buffer's size, so the length stays in bounds even without a terminating
    // zero.
    const std::string_view code(game.menus.devCodeInput,
                                strnlen(game.menus.devCodeInput, sizeof game.menus.devCodeInput));
    // Assigned on each try, so a wrong code entered after a right one locks the experience row
    // again.
    game.menus.devUnlocked = fnv1a64(code) == game.menus.devCodeDigest;
    // code is a view into this buffer, so the wipe must come after the hash. It happens for a
    // refused code too.
    std::memset(game.menus.devCodeInput, 0, sizeof game.menus.devCodeInput);
    game.menus.devMessage = engine::tr(game.menus.devUnlocked ? "Kod przyjęty" : "Zły kod");
    game.playSfx(game.menus.devUnlocked ? engine::SfxId::UiSelect : engine::SfxId::Trap, 0.7f, 1.0f);
    if (game.menus.devUnlocked) {
        // Moves the cursor to the row just revealed. The scroll request is picked up in the next
        // frame, when the entry count includes that row.
        game.menus.menuIndex = 7;
        game.menus.settingsScrollToCursor = true;
    }
}

void addDevXp(Game& game) {
    // Zero ends here, with no save, message or sound.
    if (game.menus.devXpAmount <= 0) return;
    // The sum stops at its ceiling: 999,999,950 plus 100 gives 1,000,000,000.
    game.progress.heroXp = heroXpAfterAdding(game.progress.heroXp, game.menus.devXpAmount);
    // Saved right away, as the experience is not a setting and rows.changed is not raised for it.
    game.progress.save();
    char text[160];
    // The level is read after the addition and so is the new one. The translated text is the
    // format string, so a translation must keep both %d, the amount first.
    std::snprintf(text, sizeof text, engine::tr("Dodano %d doświadczenia (poziom postaci %d)"), game.menus.devXpAmount,
                  game.progress.heroLevel());
    game.menus.devMessage = text;
    game.playSfx(engine::SfxId::Gem, 0.8f, 1.0f);
}

}  // namespace game
