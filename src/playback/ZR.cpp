// The flat interface over the process-wide controller and player.
#include "playback/ZR.h"

#include <atomic>
#include <new>

#include "platform/OwnerMessages.h"
#include "playback/ZRCtrl.h"
#include "storage/AviEvent.h"
#include "storage/QDiskSystem.h"

namespace {

// Set and cleared together with the player (see ZR_CreatePlayer).
std::atomic<ZRCtrl*> g_ZRCtrl{nullptr};

// Volume levels to hundredths of a decibel.
int32_t VolumeOfLevel(int32_t level)
{
    // Level 0 and anything below it give -100 dB, the DirectSound minimum, which is silence.
    if (level <= 0)
        return -10000;
    // Each step below 10 takes off 2 dB: level 9 gives -200, level 5 gives -1000 and level 1 gives
    // -1800. From 10 upwards the sound plays unattenuated.
    return level < 10 ? (level - 10) * 200 : 0;
}

// Shared start of the group jobs, which differ only in the event code they pass. Answers false
// without a controller or for an empty list, before the records are looked at.
bool StartJob(SaveJobRecord* records, int count, int32_t code, int32_t value)
{
    // The pointer is loaded once, so the null test and the call see the same controller even if
    // another thread changes the global in between.
    ZRCtrl* ctrl = g_ZRCtrl.load();
    return ctrl && count > 0 && ctrl->BackupFATByGroup(records, count, code, value);
}

}  // namespace

// Null while no controller is set, so callers have to test the answer.
ZRCtrl* ZR_ProcessController() { return g_ZRCtrl.load(); }

// Set and cleared by the player functions together with the player.
void ZR_SetProcessController(ZRCtrl* ctrl) { g_ZRCtrl.store(ctrl); }

// ---- controllers ---------------------------------------------------------------

ZRCtrl* ZR_CreateCtrl() { return new (std::nothrow) ZRCtrl(); }

void ZR_DestroyCtrl(ZRCtrl* ctrl)
{
    // The process-wide controller is left alone here, since the global would otherwise point to a
    // deleted object. It can be destroyed only after the global has been cleared or replaced.
    if (!ctrl || ctrl == g_ZRCtrl.load())
        return;
    // The source is closed while the controller is still whole, before its destructor begins.
    ctrl->CloseSource();
    delete ctrl;
}

// Hands back the same pointer it was given, null included; the last argument has no effect.
ZRCtrl* ZR_SetOwner(ZRCtrl* ctrl, platform::OwnerSink* owner, int)
{
    if (ctrl)
        ctrl->SetOwner(owner);
    return ctrl;
}

void ZR_SetVideoWindows(ZRCtrl* ctrl, platform::VideoWindow* first, platform::VideoWindow* second)
{
    if (ctrl)
        ctrl->SetVideoWindows(first, second);
}

int ZR_OpenSource(ZRCtrl* ctrl, const char* address) { return ctrl ? ctrl->OpenSource(address) : 0; }

void ZR_CloseSource(ZRCtrl* ctrl)
{
    if (ctrl)
        ctrl->CloseSource();
}

void ZR_SetDevicePath(ZRCtrl* ctrl, const char* path)
{
    // A null path is passed on as an empty one, because a string must not be built from a null
    // pointer.
    if (ctrl)
        ctrl->SetDevicePath(path ? path : "");
}

// ---- card maintenance: each on a copy of the drive string -------------------------

bool ZR_FormatCard(ZRCtrl* ctrl, const char* drive, const uint8_t* templ, int64_t templSize,
                   CDiskSystem::Progress progress, void* user, int* code)
{
    // Collects the code even when the caller passes no place for it. Without a controller the
    // result is false and the code stays 0, so the code alone does not tell success from failure.
    int local = 0;
    const std::string copy = drive ? drive : "";
    const bool done = ctrl && ctrl->DiskSystem().FormatCard(copy.c_str(), templ, templSize, progress, user, local);
    if (code)
        *code = local;
    return done;
}

int ZR_SetPassword(ZRCtrl* ctrl, const char* drive, const std::u16string& oldPassword,
                   const std::u16string& newPassword)
{
    const std::string copy = drive ? drive : "";
    // Without a controller the answer is -1, and a null drive reaches the disk system as an empty
    // string. The other card calls treat a null drive the same way.
    return ctrl ? ctrl->DiskSystem().SetPassword(copy.c_str(), oldPassword, newPassword) : -1;
}

int ZR_CheckPassword(ZRCtrl* ctrl, const char* drive, const std::u16string& password)
{
    const std::string copy = drive ? drive : "";
    return ctrl ? ctrl->DiskSystem().CheckPassword(copy.c_str(), password) : -1;
}

int ZR_UploadFirmware(ZRCtrl* ctrl, const char* drive, const uint8_t* image, int64_t size, uint32_t fileSum,
                      uint32_t bodySum, int slotMiB)
{
    const std::string copy = drive ? drive : "";
    return ctrl ? ctrl->DiskSystem().UploadFirmware(copy.c_str(), image, size, fileSum, bodySum, slotMiB) : -1;
}

int ZR_SetTimeZone(ZRCtrl* ctrl, const char* drive, int hours)
{
    const std::string copy = drive ? drive : "";
    // This call has its own failure value, so a missing controller is reported with that instead
    // of -1.
    return ctrl ? ctrl->DiskSystem().SetTimeZone(copy.c_str(), hours) : CDiskSystem::kZoneFailed;
}

int ZR_SpeedTest(ZRCtrl* ctrl, const char* drive, CDiskSystem::Progress progress, void* user)
{
    const std::string copy = drive ? drive : "";
    return ctrl ? ctrl->DiskSystem().SpeedTest(copy.c_str(), progress, user) : -1;
}

// ---- the process-wide controller ------------------------------------------------

int ZR_RequestSnapshot(int32_t kind, int32_t value1, int32_t value2, const char* path)
{
    ZRCtrl* ctrl = g_ZRCtrl.load();
    return ctrl ? ctrl->RequestSnapshot(kind, value1, value2, path) : 0;
}

void ZR_SetOptions(int32_t, int32_t) {}

void ZR_SetVolume(int32_t level)
{
    if (ZRCtrl* ctrl = g_ZRCtrl.load()) {
        // Both outputs get the same attenuation; there is no balance between them at this level.
        ctrl->SetVolume(1, VolumeOfLevel(level));
        ctrl->SetVolume(2, VolumeOfLevel(level));
    }
}

void ZR_SetChannelMode(int32_t mode)
{
    ZRCtrl* ctrl = g_ZRCtrl.load();
    // Modes outside 0 to 2 are ignored and the current one stays in force.
    if (ctrl && mode >= 0 && mode <= 2)
        ctrl->SetChannelMode(mode);
}

void ZR_SetRotate180(int32_t flag)
{
    if (ZRCtrl* ctrl = g_ZRCtrl.load())
        ctrl->SetRotate180(flag ? 1 : 0);
}

void ZR_SetKeepAspect(int32_t flag)
{
    if (ZRCtrl* ctrl = g_ZRCtrl.load())
        ctrl->SetKeepAspect(flag ? 1 : 0);
}

void ZR_RepaintVideo()
{
    if (ZRCtrl* ctrl = g_ZRCtrl.load())
        ctrl->RepaintAll();
}

bool ZR_RecordByGroup(SaveJobRecord* r, int n, int32_t v) { return StartJob(r, n, AVI_EVENT_RECORD_BY_GROUP, v); }
bool ZR_DeleteByGroup(SaveJobRecord* r, int n, int32_t v) { return StartJob(r, n, AVI_EVENT_DELETE_BY_GROUP, v); }
bool ZR_UnlockByGroup(SaveJobRecord* r, int n, int32_t v) { return StartJob(r, n, AVI_EVENT_UNLOCK_BY_GROUP, v); }
bool ZR_RepairByGroup(SaveJobRecord* r, int n, int32_t v) { return StartJob(r, n, AVI_EVENT_REPAIR_BY_GROUP, v); }
bool ZR_KMLByGroup(SaveJobRecord* r, int n, int32_t v) { return StartJob(r, n, AVI_EVENT_KML_BY_GROUP, v); }

// ---- the card file system ---------------------------------------------------------

int ZR_OpenCard(const char* drive, const std::u16string& password)
{
    ZRCtrl* ctrl = g_ZRCtrl.load();
    // The password is checked before the card system is touched, so a refusal leaves the current
    // callback and card state as they were. The test for an empty string ensures that drive[0]
    // below is a real character. All these refusals share -99; later failures come from Init.
    if (!ctrl || !drive || !*drive || ZR_CheckPassword(ctrl, drive, password) != 0)
        return -99;
    // Registered before Init, so that the removal handler is already in place when the card is
    // opened.
    theQDiskSystem.SetCardCallback(ZR_OnCardRemoved);
    return theQDiskSystem.Init(drive[0]);
}

void ZR_CloseCard() { theQDiskSystem.CloseAll(); }

int ZR_LoadFileEntry() { return theQDiskSystem.LoadFileEntry(); }

// Runs on the watchdog's thread: only posts.
void ZR_OnCardRemoved(int)
{
    // The controller may be gone by the time the watchdog calls, in which case the removal is
    // dropped without a message.
    if (ZRCtrl* ctrl = g_ZRCtrl.load())
        ctrl->PostToOwner(WM_SOURCE_CLOSED, 0);
}
