#pragma once
// The engine's flat interface: the only way the interface layer reaches the
// engine. Plain values and opaque object pointers in, plain values out.
//
// Functions on "the process-wide controller" use the controller given to
// ZR_CreatePlayer and do nothing (answering 0) while there is none.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/OwnerSink.h"
#include "platform/VideoWindow.h"
#include "storage/CDiskSystem.h"
#include "storage/SaveJobRecord.h"

class MediaPlayCtrl;
class ZRCtrl;
struct ZRFileInfo;
struct _GpsValEntry;

// ---- controllers ---------------------------------------------------------------

// A new controller, or null when it cannot be made.
ZRCtrl* ZR_CreateCtrl();
// Closes the controller's source, then deletes it. A controller that a player
// still uses is refused (the player must go first).
void ZR_DestroyCtrl(ZRCtrl* ctrl);
// The owner that receives the engine's messages; the second value is ignored.
ZRCtrl* ZR_SetOwner(ZRCtrl* ctrl, platform::OwnerSink* owner, int ignored = 0);
void ZR_SetVideoWindows(ZRCtrl* ctrl, platform::VideoWindow* first, platform::VideoWindow* second);
// 1 for a card address ("car2://N"), 0 for anything else.
int ZR_OpenSource(ZRCtrl* ctrl, const char* address);
void ZR_CloseSource(ZRCtrl* ctrl);
void ZR_SetDevicePath(ZRCtrl* ctrl, const char* path);

// ---- card maintenance (on the given controller's card-maintenance object) ------

bool ZR_FormatCard(ZRCtrl* ctrl, const char* drive, const uint8_t* templ, int64_t templSize,
                   CDiskSystem::Progress progress, void* user, int* code);
int ZR_SetPassword(ZRCtrl* ctrl, const char* drive, const std::u16string& oldPassword,
                   const std::u16string& newPassword);
// 0 when the password matches or the card has none; negative otherwise.
int ZR_CheckPassword(ZRCtrl* ctrl, const char* drive, const std::u16string& password);
int ZR_UploadFirmware(ZRCtrl* ctrl, const char* drive, const uint8_t* image, int64_t size, uint32_t fileSum,
                      uint32_t bodySum, int slotMiB);
// The hours written as a signed number (-12..14), or a failure outside that range:
// CDiskSystem::kZoneFailed (also without a controller) or kZoneNotFormatted.
int ZR_SetTimeZone(ZRCtrl* ctrl, const char* drive, int hours);
int ZR_SpeedTest(ZRCtrl* ctrl, const char* drive, CDiskSystem::Progress progress, void* user);

// ---- the process-wide controller ------------------------------------------------

int ZR_RequestSnapshot(int32_t kind, int32_t value1, int32_t value2, const char* path);
void ZR_SetOptions(int32_t value1, int32_t value2);
// Level 0 silent, 1..9 from -1800 to -200 hundredths of a decibel, 10 and above full.
void ZR_SetVolume(int32_t level);
void ZR_SetChannelMode(int32_t mode);
void ZR_SetRotate180(int32_t flag);
void ZR_SetKeepAspect(int32_t flag);
void ZR_RepaintVideo();
// Card jobs on runs of recordings, on the process-wide controller's card source.
// True when its worker took the job: the job's messages follow, and its end is
// told by WM_JOB_DONE or WM_SOURCE_ERROR (-9). The records are copied, so the
// caller may release them once the call returns. False, and no message follows,
// without a controller, for no records or a first record without an output
// name, while a job runs (that job goes on), and when the worker could not start
// (no card source, a scan that failed or found nothing, a card gone); the source
// is closed in the last case.
bool ZR_RecordByGroup(SaveJobRecord* records, int count, int32_t value);
bool ZR_DeleteByGroup(SaveJobRecord* records, int count, int32_t value);
bool ZR_UnlockByGroup(SaveJobRecord* records, int count, int32_t value);
bool ZR_RepairByGroup(SaveJobRecord* records, int count, int32_t value);
bool ZR_KMLByGroup(SaveJobRecord* records, int count, int32_t value);

// ---- the card file system ---------------------------------------------------------

// With a controller: checks the password on the drive and, when it passes, opens
// the card file system on the drive's letter; its result, or -99 without a
// controller or when the password check fails.
int ZR_OpenCard(const char* drive, const std::u16string& password);
void ZR_CloseCard();
int ZR_LoadFileEntry();
// Called by the card watchdog when the card has gone: posts WM_SOURCE_CLOSED.
void ZR_OnCardRemoved(int unused);

// ---- the player (every function refuses a player that is not the process's one) ----

// The first call makes the player for `ctrl` (whose channels it builds) and makes
// `ctrl` the process-wide controller; later calls answer the same player.
MediaPlayCtrl* ZR_CreatePlayer(ZRCtrl* ctrl);
void ZR_DestroyPlayer(MediaPlayCtrl* player);
// 1 files on a disk, 2 the card.
int ZR_SetSourceType(MediaPlayCtrl* player, int32_t type);
// Each answers the entries of the recording list.
int ZR_LoadFile(MediaPlayCtrl* player, const char* path);
int ZR_LoadFileList(MediaPlayCtrl* player, const char* folderOrNullForTheCard);
int ZR_LoadPathList(MediaPlayCtrl* player, std::vector<std::string> paths);
ZRFileInfo* ZR_GetFirstFileInfo(MediaPlayCtrl* player, int32_t* index);
ZRFileInfo* ZR_GetNextFileInfo(MediaPlayCtrl* player, const ZRFileInfo* entry);
int ZR_OpenListItem(MediaPlayCtrl* player, int32_t index);
int ZR_SetLoopRange(MediaPlayCtrl* player, int32_t low, int32_t high);
int ZR_Close(MediaPlayCtrl* player);
// True when nothing is open (the play state mirror is set either way).
bool ZR_Play(MediaPlayCtrl* player);
int ZR_Pause(MediaPlayCtrl* player);
int ZR_Stop(MediaPlayCtrl* player);
int ZR_Seek(MediaPlayCtrl* player, int32_t frame);
bool ZR_IsPlaying(MediaPlayCtrl* player);
bool ZR_IsOpen(MediaPlayCtrl* player);
// Speed index 0..8 (4 normal); others are ignored.
void ZR_SetSpeed(MediaPlayCtrl* player, int32_t index);
// True when `out` received any GPS value of list entries first..first+count-1.
bool ZR_GetGroupGps(MediaPlayCtrl* player, std::vector<_GpsValEntry>& out, int32_t first, int32_t count);

// The controller functions use; null before ZR_CreatePlayer and after ZR_DestroyPlayer.
ZRCtrl* ZR_ProcessController();
