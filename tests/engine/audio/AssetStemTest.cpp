/*
 * Loads sounds and text by path, with and without a file extension, from one fixture folder, and
 * checks which file answers and what gets logged. The fixture clears the loaded assets before and
 * after its tests, so a miss remembered from one test cannot hide the log line that another one
 * counts. The last test does without the fixture, because its log capture has to exist before the
 * content is opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

using namespace engine;

namespace {
class AssetStems : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::Clear();
        ASSERT_TRUE(Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/assetstems"));
    }
    void TearDown() override {
        Assets::Clear();
        Content::Close();
    }
};
}  // namespace

// notes/tune has a .txt and a .wav: each kind takes the file its loader reads.
TEST_F(AssetStems, APathWithoutExtensionFindsTheFileTheKindReads) {
    LogCapture log;
    struct Case {
        const char* path;
        bool found;
    };
    for (Case c : {Case{"audio/imp_joy-3", true}, Case{"audio/imp_joy-3.wav", true}, Case{"notes/tune", true},
                   Case{"audio/imp_joy", false}, Case{"audio/imp_joy-3.wa", false}, Case{"audio", false}}) {
        auto clip = AudioClip::LoadAsset(c.path);
        EXPECT_EQ(bool(clip), c.found) << c.path;
        if (clip) {
            EXPECT_EQ(clip->path, c.path);
            EXPECT_EQ(clip->frequency(), 8000) << c.path;
        }
    }
    auto text = TextAsset::LoadAsset("notes/tune");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "a tune written down\n");  // path order: .txt before .wav
    // One error for each of the three paths marked false above; 'notes/tune' adds none, though two
    // files share that stem.
    EXPECT_EQ(log.Errors(), 3);
}

TEST_F(AssetStems, NoAssetIsNullLoggedOncePerPath) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(AudioClip::LoadAsset("audio/imp_joy-6"));
        EXPECT_FALSE(AudioClip::LoadAsset("audio/imp_sad-1"));
    }
    EXPECT_EQ(log.Count("Missing asset 'audio/imp_joy-6'"), 1);
    EXPECT_EQ(log.Count("Missing asset 'audio/imp_sad-1'"), 1);
}

TEST(AssetStemIndex, TwoFilesOfOneStemAreReportedWhenIndexed) {
    LogCapture log;
    ASSERT_TRUE(Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/assetstems"));
    EXPECT_EQ(log.Count("two files of one stem 'notes/tune' (notes/tune.txt, notes/tune.wav)", LogLevel::Warning), 1);
    // The shorter text would match a report on some other stem too, so one match means
    // 'notes/tune' is the only clash.
    EXPECT_EQ(log.Count("two files of one stem"), 1);
    EXPECT_EQ(Content::AssetsOfStem("audio/imp_joy-3"), std::vector<std::string>{"audio/imp_joy-3.wav"});
    Content::Close();
}
