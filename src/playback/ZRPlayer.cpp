// The flat interface's player functions over the process-wide player.
#include <memory>
#include <new>

#include "playback/MediaPlayCtrl.h"
#include "playback/PlayerSideDataOpener.h"
#include "playback/SpeedIndex.h"
#include "playback/ZR.h"
#include "playback/ZRCtrl.h"
#include "playback/ZRCtrlPlayerHost.h"

void ZR_SetProcessController(ZRCtrl* ctrl);

namespace {

// The player is built on a raw pointer to this host, so the host has to outlive it.
std::unique_ptr<ZRCtrlPlayerHost> g_playerHost;
// The controller's source keeps a raw pointer to this opener, which must be detached there before
// it is freed.
std::unique_ptr<PlayerSideDataOpener> g_sideDataOpener;

// The process's player, when `player` is it.
MediaPlayCtrl* Own(MediaPlayCtrl* player) { return player && player == player_inst ? player : nullptr; }

// Tells the controller the play state: 0 for stop, 1 for play, 2 for pause. Without a controller
// it does nothing.
void MirrorPlayState(int32_t state)
{
    if (ZRCtrl* ctrl = ZR_ProcessController())
        ctrl->SetPlayState(state);
}

}  // namespace

// There is one player per process: while it exists, a further call returns it and ignores `ctrl`.
// With neither a player nor a controller the result is null.
MediaPlayCtrl* ZR_CreatePlayer(ZRCtrl* ctrl)
{
    if (player_inst || !ctrl)
        return player_inst;
    ZR_SetProcessController(ctrl);
    ctrl->CreateChannels();
    g_playerHost = std::make_unique<ZRCtrlPlayerHost>(*ctrl);
    // A failed nothrow allocation yields null instead of throwing, so the host and the process
    // controller set above can be taken back.
    player_inst = new (std::nothrow) MediaPlayCtrl(g_playerHost.get());
    if (!player_inst) {
        g_playerHost.reset();
        ZR_SetProcessController(nullptr);
        return nullptr;
    }
    // The KML job reads the recordings' GPS data through the player's list.
    g_sideDataOpener = std::make_unique<PlayerSideDataOpener>(*player_inst);
    ctrl->Source().SetSideDataOpener(g_sideDataOpener.get());
    return player_inst;
}

// Takes down what ZR_CreatePlayer set up, users before the things they use. A null pointer or one
// that is not the process's player changes nothing.
void ZR_DestroyPlayer(MediaPlayCtrl* player)
{
    if (!Own(player))
        return;
    // A card job may be reading through the player: it ends before the player goes.
    if (ZRCtrl* ctrl = ZR_ProcessController()) {
        ctrl->CloseSource();
        ctrl->Source().SetSideDataOpener(nullptr);
    }
    g_sideDataOpener.reset();
    delete player;  // clears player_inst
    player_inst = nullptr;
    // Only now is no player left that holds the host's pointer.
    g_playerHost.reset();
    ZR_SetProcessController(nullptr);
}

int ZR_SetSourceType(MediaPlayCtrl* player, int32_t type)
{
    // Other type values are dropped silently; the result is 0 in every case.
    if (MediaPlayCtrl* p = Own(player); p && (type == kSourceDisk || type == kSourceCard))
        p->SetSourceType(type);
    return 0;
}

int ZR_LoadFile(MediaPlayCtrl* player, const char* path)
{
    MediaPlayCtrl* p = Own(player);
    // A null path counts as nothing loaded, while ZR_LoadFileList hands its folder on even when
    // null.
    return p && path ? p->LoadFile(path) : 0;
}

int ZR_LoadFileList(MediaPlayCtrl* player, const char* folder)
{
    MediaPlayCtrl* p = Own(player);
    return p ? p->LoadFileList(folder) : 0;
}

int ZR_LoadPathList(MediaPlayCtrl* player, std::vector<std::string> paths)
{
    MediaPlayCtrl* p = Own(player);
    return p ? p->LoadPathList(paths) : 0;
}

ZRFileInfo* ZR_GetFirstFileInfo(MediaPlayCtrl* player, int32_t* index)
{
    MediaPlayCtrl* p = Own(player);
    return p ? p->GetFirstFileInfo(index) : nullptr;
}

ZRFileInfo* ZR_GetNextFileInfo(MediaPlayCtrl* player, const ZRFileInfo* entry)
{
    MediaPlayCtrl* p = Own(player);
    return p && entry ? p->GetNextFileInfo(entry) : nullptr;
}

int ZR_OpenListItem(MediaPlayCtrl* player, int32_t index)
{
    MediaPlayCtrl* p = Own(player);
    // Without the player this answers -1, as ZR_Close does, where the load functions answer 0.
    return p ? p->OpenListItem(index) : -1;
}

int ZR_SetLoopRange(MediaPlayCtrl* player, int32_t low, int32_t high)
{
    MediaPlayCtrl* p = Own(player);
    return p ? p->SetLoopRange(low, high) : 0;
}

int ZR_Close(MediaPlayCtrl* player)
{
    MediaPlayCtrl* p = Own(player);
    return p ? p->Close() : -1;
}

bool ZR_Play(MediaPlayCtrl* player)
{
    // The state is mirrored before the ownership check, so the controller follows even when
    // `player` is null; the call then reports true.
    MirrorPlayState(1);
    MediaPlayCtrl* p = Own(player);
    return !p || p->Play() != 0;
}

int ZR_Pause(MediaPlayCtrl* player)
{
    MirrorPlayState(2);
    MediaPlayCtrl* p = Own(player);
    return p ? p->Pause() : 1;
}

int ZR_Stop(MediaPlayCtrl* player)
{
    MirrorPlayState(0);
    MediaPlayCtrl* p = Own(player);
    return p ? p->Stop() : 1;
}

int ZR_Seek(MediaPlayCtrl* player, int32_t frame)
{
    MediaPlayCtrl* p = Own(player);
    return p ? p->Seek(frame) : 1;
}

bool ZR_IsPlaying(MediaPlayCtrl* player)
{
    MediaPlayCtrl* p = Own(player);
    return p && p->IsPlaying();
}

bool ZR_IsOpen(MediaPlayCtrl* player)
{
    MediaPlayCtrl* p = Own(player);
    return p && p->IsOpen();
}

void ZR_SetSpeed(MediaPlayCtrl* player, int32_t index)
{
    MediaPlayCtrl* p = Own(player);
    // The check must come first, because the index selects an entry of kLabelCode below.
    if (!p || !speed::IsValid(index))
        return;
    if (ZRCtrl* ctrl = ZR_ProcessController())
        ctrl->SetDisplaySpeed(speed::kLabelCode[index]);
    p->SetSpeed(index);
}

bool ZR_GetGroupGps(MediaPlayCtrl* player, std::vector<_GpsValEntry>& out, int32_t first, int32_t count)
{
    MediaPlayCtrl* p = Own(player);
    // Earlier contents of `out` are always replaced, so without the player it ends up empty and
    // the result is false.
    out = p ? p->GetGroupGps(first, count) : std::vector<_GpsValEntry>{};
    return !out.empty();
}
