// Loading the prop, shrine, portal frame, trader and teleporter models: every model that is there
// loads (the traders with their clips), every one that is missing or broken is left empty with
// its own warning, and nothing of it stops the start-up. Box fixtures stand in for the models,
// in a scratch asset folder, against a recording stand-in of the entry-point table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/game.h"
#include "game/world/props.h"
#include "support/box_models.h"
#include "support/log_capture.h"
#include "support/recording_gl.h"
#include "support/scratch_assets.h"

namespace {

using game::Game;
using game::PropKind;

int countPrefix(const testsupport::LogCapture& log, const std::string& prefix) {
    int n = 0;
    for (const std::string& m : log.messages()) n += m.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

TEST(PropModels, WhatIsThereLoadsAndEachMissingModelIsLeftEmptyWithItsWarning) {
    testsupport::RecordingGl gl;
    testsupport::ScratchAssets files;
    const std::vector<unsigned char> box = testsupport::boxGlb({-1, 0, -1}, {1, 2, 1});
    files.write("models/props/crypt.glb", box);
    files.write("models/props/statue.glb", {'n', 'o', 't', ' ', 'g', 'l', 'b'});  // broken
    files.write("models/props/shrine_combat.glb", box);
    files.write("models/props/portal_frame_dark.glb", box);
    files.write("models/raj_handlarz_alchemiczka.glb",
                testsupport::boxGlb({-0.3f, 0, -0.3f}, {0.3f, 1.8f, 0.3f}, {"Wave", "Idle"}));
    files.write("models/raj_handlarz_kupcowa.glb", box);  // no clips

    auto owned = std::make_unique<Game>();
    Game& g = *owned;
    testsupport::LogCapture log;
    const std::string folder = files.name("");
    game::loadPropModelFiles(g, folder);

    for (int k = 0; k < game::kPropKindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g.gpu.propModels[k].indexCount > 0, k == int(PropKind::Crypt));
        if (k != int(PropKind::Crypt)) {
            EXPECT_EQ(g.gpu.propModels[k].vao, 0u) << "a failed model is left empty";
        }
    }
    EXPECT_EQ(g.gpu.propModels[int(PropKind::Crypt)].boundsMax, glm::vec3(1, 2, 1)) << "the fade reads its bounds";
    EXPECT_EQ(countPrefix(log, "Brak modelu propsa "), 25);
    EXPECT_EQ(log.count("Brak modelu propsa " + folder + "models/props/statue.glb"), 1);
    EXPECT_EQ(log.count("Brak modelu propsa " + folder + "models/props/raj_drzewo.glb"), 1);

    EXPECT_EQ(g.gpu.shrineModels[0].indexCount, 0);
    EXPECT_GT(g.gpu.shrineModels[1].indexCount, 0);
    EXPECT_EQ(g.gpu.shrineModels[2].indexCount, 0);
    EXPECT_EQ(log.count("Brak modelu kapliczki " + folder + "models/props/shrine_blood.glb"), 1);
    EXPECT_EQ(log.count("Brak modelu kapliczki " + folder + "models/props/shrine_challenge.glb"), 1);

    // The portal frames are optional: the missing one is not even tried, and nothing is said.
    EXPECT_EQ(g.gpu.portalFrameModels[0].indexCount, 0);
    EXPECT_GT(g.gpu.portalFrameModels[1].indexCount, 0);
    for (const std::string& m : log.messages()) EXPECT_EQ(m.find("portal_frame.glb"), std::string::npos) << m;

    const bool traderLoaded[4] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.gpu.traderModels[i].loaded, traderLoaded[i]) << i;
    EXPECT_EQ(g.gpu.traderModels[1].idleClip, 1);
    EXPECT_EQ(g.gpu.traderModels[1].waveClip, 0);
    EXPECT_EQ(g.gpu.traderModels[3].idleClip, -1);
    EXPECT_EQ(g.gpu.traderModels[3].waveClip, -1);
    EXPECT_EQ(g.gpu.traderModels[0].idleClip, -1);
    EXPECT_EQ(countPrefix(log, "Brak modelu handlarza "), 2);
    EXPECT_EQ(log.count("Brak modelu handlarza " + folder + "models/raj_handlarz_kowal.glb"), 1);

    EXPECT_EQ(g.gpu.teleporterModel.indexCount, 0);
    EXPECT_EQ(log.count("Brak modelu teleportera"), 1);

    // With the teleporter there, its warning goes.
    files.write("models/props/teleporter.glb", box);
    testsupport::LogCapture again;
    game::loadPropModelFiles(g, folder);
    EXPECT_GT(g.gpu.teleporterModel.indexCount, 0);
    EXPECT_EQ(again.count("Brak modelu teleportera"), 0);
    EXPECT_EQ(countPrefix(again, "Brak modelu propsa "), 25);
}

TEST(PropModels, StartUpLoadingNeverFails) {
    testsupport::RecordingGl gl;
    auto owned = std::make_unique<Game>();
    EXPECT_TRUE(owned->loadPropModels());
}

}  // namespace
