// The flat interface's own rules: one player, the process-wide controller, the
// volume levels, refusals of foreign players and out-of-range values.
#include <gtest/gtest.h>

#include "playback/MediaPlayCtrl.h"
#include "playback/ZR.h"
#include "playback/ZRCtrl.h"
#include "storage/QDiskSystem.h"
#include "support/PrivateStateHome.h"
#include "support/TestCard.h"

namespace {

// A controller and its player, made and destroyed through the flat functions.
struct FlatEngine {
    // The comma operator sets up the state folder before the controller is created, and the player
    // comes last because it needs the controller.
    FlatEngine() : ctrl((zrtest::PrivateStateHome(), ZR_CreateCtrl())), player(ZR_CreatePlayer(ctrl)) {}
    ~FlatEngine()
    {
        // The player has to go before the controller: while a player uses it, ZR_DestroyCtrl
        // leaves the controller standing, so the opposite order would not release it.
        ZR_Stop(player);
        ZR_Close(player);
        ZR_DestroyPlayer(player);
        ZR_DestroyCtrl(ctrl);
    }
    // Members are initialized in the order of declaration, so ctrl must stay above player.
    ZRCtrl* ctrl;
    MediaPlayCtrl* player;
};

}  // namespace

TEST(ZRFlat, OnePlayerForTheFirstControllerAndItsChannelsBuiltOnce)
{
    FlatEngine e;
    ASSERT_NE(e.player, nullptr);
    EXPECT_EQ(ZR_ProcessController(), e.ctrl);
    CVideoCtx* video = e.ctrl->VideoOutput(0);
    ASSERT_NE(video, nullptr);
    // The second controller is passed in while a player exists, so it is neither given channels
    // nor made the process controller.
    ZRCtrl* other = ZR_CreateCtrl();
    EXPECT_EQ(ZR_CreatePlayer(other), e.player) << "while a player exists nothing changes";
    EXPECT_EQ(ZR_CreatePlayer(e.ctrl), e.player);
    EXPECT_EQ(e.ctrl->VideoOutput(0), video) << "channels are not built again";
    EXPECT_EQ(other->VideoOutput(0), nullptr);
    EXPECT_EQ(ZR_ProcessController(), e.ctrl);
    // This request is ignored because the player still uses the controller; the engine's
    // destructor releases it once the player is gone.
    ZR_DestroyCtrl(e.ctrl);
    EXPECT_EQ(ZR_ProcessController(), e.ctrl) << "the player's controller outlives the player";
    ZR_DestroyCtrl(other);
}

TEST(ZRFlat, DestroyingThePlayerClearsTheProcessController)
{
    zrtest::PrivateStateHome();
    ZRCtrl* ctrl = ZR_CreateCtrl();
    MediaPlayCtrl* player = ZR_CreatePlayer(ctrl);
    // The controller object still exists after this call. Only the process-wide pointer to it is
    // cleared, so the flat calls below find none and answer 0 or false.
    ZR_DestroyPlayer(player);
    EXPECT_EQ(player_inst, nullptr);
    EXPECT_EQ(ZR_ProcessController(), nullptr);
    ZR_SetVolume(5);  // no controller: nothing happens
    EXPECT_EQ(ZR_RequestSnapshot(0, 0, 255, "/tmp/x.jpg"), 0);
    EXPECT_FALSE(ZR_KMLByGroup(nullptr, 1, 0));
    ZR_DestroyCtrl(ctrl);
}

TEST(ZRFlat, VolumeLevels)
{
    FlatEngine e;
    struct Case {
        int32_t level, centiDb;
    };
    // Levels 1 to 10 follow -2000 + 200 * level in hundredths of a decibel, so level 5 gives
    // -1000. Level 0 stands outside the formula with -10000. Values below 0 count as 0 and values
    // above 10 as 10, and both channels get the same volume.
    for (const Case& c : {Case{0, -10000}, {-3, -10000}, {1, -1800}, {5, -1000}, {9, -200}, {10, 0}, {99, 0}}) {
        ZR_SetVolume(c.level);
        EXPECT_EQ(e.ctrl->Volume(0), c.centiDb) << c.level;
        EXPECT_EQ(e.ctrl->Volume(1), c.centiDb) << c.level;
    }
}

TEST(ZRFlat, PlayWithNothingOpenAnswersTrueAndStillMirrorsTheState)
{
    FlatEngine e;
    // The controller's play state follows the calls themselves, 1 for play, 2 for pause and 0 for
    // stop, even though no file is open and ZR_IsPlaying stays false.
    EXPECT_TRUE(ZR_Play(e.player));
    EXPECT_EQ(e.ctrl->PlayState(), 1);
    ZR_Pause(e.player);
    EXPECT_EQ(e.ctrl->PlayState(), 2);
    ZR_Stop(e.player);
    EXPECT_EQ(e.ctrl->PlayState(), 0);
    EXPECT_FALSE(ZR_IsOpen(e.player));
    EXPECT_FALSE(ZR_IsPlaying(e.player));
}

TEST(ZRFlat, ForeignPlayersAndOutOfRangeValuesAreRefused)
{
    FlatEngine e;
    // The functions may only compare this pointer with the one player; reading through it would
    // treat a ZRCtrl as a MediaPlayCtrl.
    auto* foreign = reinterpret_cast<MediaPlayCtrl*>(e.ctrl);  // anything that is not the player
    EXPECT_EQ(ZR_LoadFileList(foreign, "/tmp"), 0);
    EXPECT_EQ(ZR_OpenListItem(foreign, 0), -1);
    EXPECT_EQ(ZR_GetFirstFileInfo(foreign, nullptr), nullptr);
    ZR_DestroyPlayer(foreign);
    EXPECT_EQ(player_inst, e.player);
    // Speed index and label are different numbers: index 9 is refused, yet 9 is the label shown
    // for index 0. The label starts at 1, so a refused 9 can't be mistaken for an accepted 0.
    const int32_t label = e.ctrl->DisplaySpeed();
    ZR_SetSpeed(e.player, 9);
    ZR_SetSpeed(e.player, -1);
    EXPECT_EQ(e.ctrl->DisplaySpeed(), label);
    ZR_SetSpeed(e.player, 0);
    EXPECT_EQ(e.ctrl->DisplaySpeed(), 9) << "speed index 0 shows X1/5";
    ZR_SetChannelMode(2);
    EXPECT_EQ(e.ctrl->ChannelMode(), 2);
    ZR_SetChannelMode(7);
    EXPECT_EQ(e.ctrl->ChannelMode(), 2) << "a mode past 2 is refused";
    ZR_SetChannelMode(-1);
    EXPECT_EQ(e.ctrl->ChannelMode(), 2);
}

TEST(ZRFlat, OpenCardWithAWrongPasswordLeavesTheCardFileSystemAlone)
{
    // The card is declared before the engine, so the engine is torn down first.
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    FlatEngine e;
    const std::string drive = std::string(1, card.Letter()) + ":";
    ASSERT_EQ(ZR_SetPassword(e.ctrl, drive.c_str(), u"", u"geheim"), 0);
    // The refusal must come before the card's file system is loaded, so the file list is still
    // empty; the same call with the right password then fills it.
    EXPECT_EQ(ZR_OpenCard(drive.c_str(), u"falsch"), -99);
    EXPECT_TRUE(theQDiskSystem.GetFileList().empty());
    EXPECT_EQ(ZR_OpenCard(drive.c_str(), u"geheim"), QDiskSystem::kOpened);
    EXPECT_FALSE(theQDiskSystem.GetFileList().empty());
    // theQDiskSystem is shared by the process, so the card is closed here and not left open for
    // later tests.
    ZR_CloseCard();
}
