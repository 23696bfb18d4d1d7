#pragma once
// The program's main window: a skinned dialog built from template 102 that
// holds the whole player interface. Its members are grouped by concern below;
// its code is split the same way over CZRPLAYDlg*.cpp (set-up, commands,
// button states, display size, side windows, sources, lists, engine messages,
// shut-down).

#include "app/dialogs/BackupHost.h"
#include "app/dialogs/SourceSelection.h"
#include "app/dialogs/ToolboxHost.h"
#include "app/layout/CObjLayout.h"
#include "app/layout/ControlIds.h"
#include "app/main/ClipTable.h"
#include "app/main/MainWindowParts.h"
#include "app/settings/AppSettings.h"
#include "app/views/VideoViewOwner.h"
#include "controls/CVxSkinDialog.h"

#include <QIcon>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MediaPlayCtrl;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;

namespace platform {
class OwnerSink;
class QtOwnerSink;
struct OwnerEvent;
}  // namespace platform

namespace controls {
class CBitmapSlider;
class CColorListCtrl;
class CGridCtrl;
class CLabelHyperLink;
class CTextProgressCtrl;
class CTransStatic;
class CVxSkinButton;
}  // namespace controls

namespace app {

class CGSensor;
class GpsPanel;
class MapHost;
class MapWindowControl;

class CZRPLAYDlg : public controls::CVxSkinDialog, public VideoViewOwner, public ToolboxHost, public BackupHost {
public:
    explicit CZRPLAYDlg(MainWindowParts parts = DefaultMainWindowParts(), QWidget* parent = nullptr);
    ~CZRPLAYDlg() override;

    // Set-up, then the modal loop; the dialog's result.
    int DoModal();
    bool OnInitDialog() override;
    // Binds the template's controls and the run-time buttons to their members.
    void DoDataExchange();

    // The button sets of states 0 to 10 (value matters to state 6 only).
    void SetUiState(int state, int value);
    int UiState() const { return m_uiState; }

    // The display-size switch (button 1127, the skin dialog's double-click).
    void OnDisplaySize();
    void OnViewSizeChange(int index);

    // Commands: the template's buttons and the run-time range 1112-1128.
    void OnToolButton(int id);
    void OnBnClickedMinimize();
    void OnBnClickedClose();
    void OnBnClickedPlayPause();
    void OnBnClickedStop();
    void OnBnClickedFast();
    void OnBnClickedSlow();
    void OnBnClickedSnapshot();
    // Stand-ins for the snapshot's save-file dialog and overwrite question.
    void SetSnapshotDialogs(std::function<std::string()> path, std::function<bool()> overwrite)
    {
        m_play.snapshotPath = std::move(path);
        m_play.overwrite = std::move(overwrite);
    }
    void OnBnClickedOpen();
    void OnBnClickedToolbox();

    // The map (165) and G-sensor (183) windows: opened or closed, docked or floating.
    void OnMap();
    void OnGSensor();
    void ShowMapWindow(int show, int mode);
    void ShowGSensorWindow(int show, int mode);
    void OnDockWindow(int which);
    void OnDockGSensor() { OnDockWindow(kIdGSensorWindow); }
    QWidget* MapWindow() const { return m_side.map; }
    QWidget* GSensorWindow() const { return m_side.gsensor; }

    // The PLAY button's skin and tooltip from the not-playing flag.
    void RefreshPlayButton();
    // Set and cleared by the first video view as it goes to full screen and back.
    void SetFullScreenFlag(bool on) override { m_display.fullScreen = on; }
    bool IsFullScreen() const { return m_display.fullScreen; }

    // Sources: the start-up card, OPEN, dropped paths, and their end.
    void StartupCardSearch();
    void OpenStartupCard();
    void SelectSource(bool fromDrop);
    void OnDropFiles(const std::vector<std::string>& paths);
    // WM_SOURCE_CLOSED, and the end of every opening that failed.
    void OnSourceClosed();

    // The group list and the clip table from the engine's list; false after
    // the failure's message. The timeline grid from the clip table.
    bool FillGroupList();
    void SetGridDate();

    // The system menu's command (0x10: the about box).
    void OnSysCommand(int id);
    // The window's end: every engine thread stopped, the engine's objects gone.
    void OnDestroy();

    // An engine message, dispatched to its handler by number.
    void OnOwnerMessage(const platform::OwnerEvent& message);
    // The engine messages' handlers (wParam is the sending controller).
    void OnPlayEnd();
    void OnPlayNext(int index);
    void OnPlayPosition(int frame);
    void OnPlayLength(int frames);
    void OnPlayLengthApply();
    void OnJobStarted(intptr_t value);
    void OnJobProgress(intptr_t value);
    void OnJobDone(intptr_t value);
    void OnRepairDone(intptr_t value);
    void OnSourceError(intptr_t code);
    void OnGpsData(const std::vector<uint8_t>& entry);
    void OnGpsClear();
    void OnGSensorInfo(const std::vector<uint8_t>& header);
    void OnGSensorData(const std::vector<uint8_t>& samples);
    void OnGSensorClosed();
    void OnMapClosed();

    // The video views' context menu.
    VideoMenuState VideoMenuStateNow() const override;
    void OnVideoCommand(int commandId) override;

    // What the toolbox reaches.
    ZRCtrl* CardController() override { return m_slots.slot[0]; }
    std::vector<driver>& CardNames() override { return m_source.cardNames; }
    int CardTimeZone() const override { return m_load.timeZoneWritten; }
    void SetMapProvider(int provider) override;
    void ReloadUiTexts() override;
    void ShowAboutBox() override { OnSysCommand(kSysCommandAbout); }
    void CloseProgram() override { OnBnClickedClose(); }
    void SetRepairMode(bool on) override { m_jobs.repairMode = on; }
    void OnBnClickedSave() override;

    static constexpr int kSysCommandAbout = 0x10;

    // What the backup dialog reaches; Clips() and SelectedGroup() serve it too.
    JobKind BackupMode() const override;
    std::string BackupFolder() const override;
    int ClickedRecording() const override { return m_run.clickedRecording; }
    bool StartBackupJob(BackupJob job) override;
    void ClearBackupModes() override;
    // A card job runs: every other job is refused until its end message.
    bool JobBusy() const { return m_jobs.busy != 0; }
    // The percent the running or the last job's progress reached.
    int JobProgress() const;

    // The state a source leaves, for the tests and the side windows.
    const SourceSelection& Source() const { return m_source; }
    const ClipTable& Clips() const { return m_clips; }
    int LastClipIndex() const { return m_clips.LastIndex(); }
    const std::string& LoadStatus() const { return m_load.status; }
    int CurrentClip() const { return m_nav.currentClip; }
    int SelectedGroup() const { return m_nav.selectedGroup; }
    MediaPlayCtrl* Player() const { return m_playback.player; }

    const MainWindowParts& Parts() const { return m_parts; }
    CObjLayout& Layout() { return m_layout; }
    AppSettings& Settings() override { return m_settings; }
    QWidget* Control(int id) const;
    controls::CVxSkinButton* Button(int id) const;
    int NotPlaying() const { return m_playback.notPlaying; }
    int SpeedIndex() const { return m_playback.speedIndex; }

    // The GPS panel, the map and the G-sensor window's content.
    GpsPanel* Gps() const { return m_gps.panel.get(); }
    CGSensor* GSensor() const;
    // What the map window reads of this window, and where side windows post.
    MapHost& MapWindowHost();
    platform::OwnerSink* WindowSink() const;
    // The playback handlers call these: the recording's length applied, the play position.
    void OnGSensorLengthApply();
    void OnGSensorPosition(double x, int frame);
    // Buttons 1119 and 1120: the speed unit of the next GPS values.
    void OnSpeedMph();
    void OnSpeedKmh();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // The controls of template 102 and those set-up adds, by what they are.
    struct Controls {
        CObjLayout::ControlMap byId;  // every control the layout and the states reach
        controls::CColorListCtrl* groupList = nullptr;
        std::array<QWidget*, 2> views{};
        controls::CGridCtrl* grid = nullptr;
        controls::CTextProgressCtrl* progress = nullptr;
        controls::CBitmapSlider* seekBar = nullptr;
        controls::CBitmapSlider* volumeBar = nullptr;
        controls::CLabelHyperLink* link = nullptr;
        controls::CTransStatic* logo = nullptr;
        controls::CTransStatic* volumeIcon = nullptr;
    };
    // What the playback buttons and the display-size switch read.
    struct Playback {
        MediaPlayCtrl* player = nullptr;  // made once the engine is reached
        int notPlaying = 1;
        int tempPause = 0;
        int speedIndex = 4;
        int pausedBefore = 0;
        int dragging = 0;
        bool keepAspect = true;
        bool rotate = false;
        int channelMode = 0;
    };
    // The screen as the window found it and the display state.
    struct Display {
        int screenWidth = 0;
        int screenHeight = 0;
        bool fullScreen = false;
        bool vista = false;
    };
    // The map and G-sensor windows while they are open, and the settings they follow.
    struct SideWindows {
        QPointer<QWidget> map;
        QPointer<QWidget> gsensor;
        int mapProvider = 0;
        int gpsInfo = 0;
    };
    // What a loaded source leaves besides the clip table.
    struct LoadState {
        std::string status;         // "Working" while a source is loaded
        int cardCheck = 0;          // the last card password check (nonzero: passed)
        int skipNext = 0;           // 1 during a load until the first clip is open
        int listCount = 0;          // the engine's count of the last list load
        std::string cardDrive;      // the card the start-up search found
        int timeZoneWritten = 0;    // the last answer of ZR_SetTimeZone
        bool closing = false;       // OnSourceClosed runs (it serves the queue)
        bool dropPlayNext = false;  // WM_PLAY_NEXT waiting now is stale
        bool destroyed = false;     // OnDestroy has run: the engine is gone
    };
    // Where the grid and the list stand (current clip 1-based).
    struct GridNav {
        int selectedGroup = -1;
        int jumpDirection = 0;  // 0 none, 1 same clip, 2 backward, 3 forward
        int jumpDistance = 0;
        int currentClip = 0;
        int clickedClip = 0;
        int orientation = 0;  // 1 clips in rows, from the first layout on
        bool dblClickMark = false;
        bool headerClick = false;
    };
    // The card jobs' state that the toolbox and the backup dialog set.
    struct Jobs {
        bool repairMode = false;
        int busy = 0;
    };
    // The last G-sensor data the engine reported, copied.
    struct GSensorCopy {
        uint32_t headerSize = 0;
        std::vector<uint8_t> samples;
    };
    // What the window looks like beyond the skin.
    struct Look {
        QIcon icon;
        controls::COLORREF listText = controls::RGB(128, 0, 0);
    };
    // The GPS panel and the map control, and the last G-sensor header received.
    class DialogMapHost;
    struct GpsWindows {
        std::unique_ptr<DialogMapHost> host;  // outlives the map window
        std::unique_ptr<GpsPanel> panel;
        std::unique_ptr<MapWindowControl> map;
        std::array<uint8_t, 7> gsensorHeader{};  // the engine's GSensorHeader as it came
        GpsWindows();
        ~GpsWindows();
    };
    // The running card job and the modes that choose the backup dialog's job.
    struct JobRun {
        JobKind kind = JobKind::kExport;
        bool deleteMode = false;
        bool unlockMode = false;
        bool kmlMode = false;
        bool repairStarted = false;
        double step = 0;      // what one progress message adds, a fraction of the whole
        double progress = 0;  // percent
        int reached = 0;      // the percent the running or last job's progress reached
        int clickedRecording = 0;
        std::string outputName;
    };
    // The seek bar's range as the player last told it, and the snapshot's
    // dialogs when something stands in for them.
    struct PlayControls {
        int seekMin = 0;
        int seekMax = 0;
        std::function<std::string()> snapshotPath;
        std::function<bool()> overwrite;
    };

    // Set-up steps.
    void BuildFromTemplate();
    void CreateRunTimeButtons();
    void SetUpGroupList();
    void SetUpGrid();
    void SetUpSkin();
    void CreateLogo();
    void CreateLayout();
    void OpenSideWindowsFromSettings();
    void SetUpBars();
    void ConnectCommands();
    // After the display size changed.
    void AfterViewSizeChange();
    bool IsPlaying() const;
    bool LeaveFullScreenOnEscape(const QKeyEvent* e);
    void OpenSideWindow(int which, QWidget* window);
    void CloseSideWindow(int which);
    // Engine set-up: controller, views, player.
    void SetUpEngine();
    // Sources.
    void CloseCurrentSource(bool selecting);
    void StopAndCloseCard();
    void ResetToNoSource();
    void FreeGSensorCopy();
    void RepeatOff();
    bool LoadCard(bool atStartup);
    bool LoadFiles();
    void FinishLoad();
    void WriteTimeZone();
    void ShowChannelButtonsFor(int clip);
    void HighlightChannel(int id);
    // Serves the waiting events, dropping stale clip changes.
    void ServeQueueDroppingPlayNext();
    // Lists.
    void EmptyListAndGrid();
    void AddGroupRow(int group);
    void SetGridLine(int line, int col);
    // GPS panel, map and G-sensor window.
    void CreateGpsWindows();
    void SyncMapWindow();
    void FeedGSensorCopy();
    void ClearGpsValues();
    void ReloadGpsTexts();
    void CloseGpsWindowsAtExit();
    // What the openings, clicks, playback and jobs tell the map; nothing while it is closed.
    void MapReset();
    void MapPause();
    void MapStop();
    void MapSetMark();
    void MapCreateline();
    void MapRedraw();
    // Card jobs: export, KML, delete, unlock and repair.
    void OnDeleteButton();
    void OnUnlockButton();
    void OnRepairButton();
    void OnKmlButton();
    void SaveOrKml(bool kml);
    bool ChooseBackupFolder(int notPlayingBefore);
    void RunBackupDialog();
    void PauseIfPlaying();
    std::vector<int> TickedGroups(bool keepDamaged, bool keepIntact);
    void UntickAllGroups();
    void StartGroupJobs(JobKind kind);
    bool RunJob(JobKind kind, JobRecords& records, int32_t value, double step);
    void ForgetJob();
    void EndJob();
    void StopJob();
    bool ReloadAfterJob(bool wasDelete);
    // Playback controls and the player's messages.
    void StepSpeed(int step);
    void SetSpeedIndex(int index);
    void FollowClipInList(int fromGroup, int toGroup);
    void FocusGridOn(int clip);
    void UpdateGridScroll(int index, int mode);
    void SetChannel(int mode, int buttonId);
    void OnChannel2();
    void OnChannel1();
    void OnChannelBoth();
    void OnRotate();
    void OnRatio();
    void OnRepeat();
    std::string ChooseSnapshotPath();
    bool AllowOverwrite(const std::string& file);
    // Clicks in the grid and the list, and the two bars.
    void ConnectClicks();
    void OnLButtonDownGrid();
    void OnLDButtonDownGrid();
    void CheckGridFileIndx(int n);
    void LoadClickedClip();
    void SelectedGroupIntoView();
    int FirstClipOfGroup(int row) const;
    int ClickedListRow() const;
    void OnNMClickGroupList();
    void OnNMDblclkGroupList();
    bool BarsAnswer() const;
    void OnSeekDrag(int id);
    void OnSliderReleased(int id);
    // Playing from the window: the current recording marked again in the
    // list and the grid after the layout changed them.
    void UpdateFileFocus();

    MainWindowParts m_parts;
    AppSettings m_settings;
    CObjLayout m_layout;
    Controls m_controls;
    Playback m_playback;
    Display m_display;
    SideWindows m_side;
    Look m_look;
    int m_uiState = 0;
    SourceSelection m_source;
    ControllerSlots m_slots;
    std::unique_ptr<platform::QtOwnerSink> m_sink;
    ClipTable m_clips;
    LoadState m_load;
    GridNav m_nav;
    Jobs m_jobs;
    GSensorCopy m_gsensorCopy;
    GpsWindows m_gps;
    JobRun m_run;
    PlayControls m_play;
};

}  // namespace app
