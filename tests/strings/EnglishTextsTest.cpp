// The English table holds each text exactly as the program's windows and
// messages quote it; the other languages are checked against it elsewhere.
#include <gtest/gtest.h>

#include "strings/LangTable.h"
#include "strings/StringTables.h"

// Loads texts from the built-in English table by id and compares them whole, so spelling,
// punctuation and blanks count. Load gives an empty string for an id the table lacks, and since no
// quoted text is empty, a missing entry fails here as well.
TEST(EnglishTexts, HoldEveryQuotedTextExactly)
{
    // Ids fit in 16 bits, which is also the limit in string files, where 65536 is refused.
    struct Text {
        uint16_t id;
        const char* text;
    };
    // An id left out of this list is not held to a wording here. Blanks at the ends belong to the
    // text: 174 starts with one because it is put after a group number, and 339 ends with one. The
    // same words may stand under two ids, as "Open" does under 106 and 401, so changing one entry
    // leaves the other as it was. Text 314 keeps its raw %c, since formatting is left to the
    // caller.
    const Text quoted[] = {
        {102, "ID"}, {103, "StartTime"}, {104, "EndTime"},
        {106, "Open"}, {107, "Pause"}, {108, "Play"}, {109, "Stop"}, {110, "Snapshot"},
        {111, "Save"}, {112, "Fast Forward"}, {113, "Slow Motion"}, {114, "Setting"},
        {117, "Map options"}, {118, "China Map"}, {122, "SD card speed test"}, {123, "Test"},
        {126, "PATH"}, {128, "Ok"}, {129, "Apply"},
        {132, "Read speed :"}, {133, "Write speed :"}, {134, "The current time zone is"},
        {140, "All output"}, {141, "Output KML"},
        {142, "Windows is not yet updating,We will redirect you to an updating web page"},
        {147, "Warning"}, {148, "Rotation"}, {150, "On repeat"}, {151, "Off repeat"},
        {152, "Full Screen (to maintain aspect ratio)"}, {153, "Full screen (stretch)"},
        {154, "Channel"}, {155, "Language"}, {157, "Google map link failure"},
        {169, "Estimate Size"}, {170, "Length"}, {171, "Resolution"},
        {172, "Repair"}, {173, "Repair all"}, {174, " -Locked"}, {175, " -Damaged"},
        {301, "Disk not formatted !!"}, {302, "Disk data error or no video data!!"},
        {303, "Please select the file!!"}, {304, "Please select the disk."},
        {306, "Format finished and this program will close."}, {308, "Format this disk?"},
        {310, "Setting failed. Please make sure your SD Card is UNLocked !!"},
        {311, "Are you sure you want to upload the firmware to the SD card?"},
        {312, "Firmware upload finished !!"}, {313, "This is not a valid file !!"},
        {314, "Please make sure your disk is %c:\\ ."}, {315, "Memory alloc failed !!"},
        {316, "Password setting finished !!"}, {318, "Please enter the old password!!"},
        {319, "The new password and the confirm password are different !!"},
        {320, "The old password is not correct !!"}, {321, "Wrong password !!\""},
        {326, "Please select the default directory for backing up photos or video clips !!"},
        {327, "You haven't selected the default directory.\nThe backup task cannot be performed."},
        {328, "Please make sure your SD Card is UNLocked !!"},
        {329, "GPS error: Network is not connected!!"},
        {332, "The card capacity can't be less than 2G !!"},
        {333, "Initialization failed.\n\nPossibly display resolution too low."},
        {334, "Please select the BIN (.bin) file."}, {335, "Select the backup folder"},
        {336, "Repair complete!!"}, {339, "Speed : "},
        {349, "Delete"}, {350, "Delete all"}, {351, "Sure to delete it ?"},
        {352, "Sure to unlock it ?"}, {353, "Make sure the disk capacity is adequate !!"},
        {354, "The protection of this group want to delete it ?"}, {355, "File not found"},
        {356, "Sure to overwrite?"}, {357, "No Privilege, Request Administrator Privilege!!!"},
        {401, "Open"}, {402, "DISK"}, {403, "Password:"},
        {421, "BackUp"}, {422, "SaveFile"}, {423, "SaveAll"}, {424, "Channel Selection"},
        {425, "Channel 1"}, {426, "Channel 2"}, {427, "Channel 1+2"},
        {431, "ToolBox"}, {432, "Format Card and Firmware Upload"}, {433, "Format Card"},
        {434, "FW Upload"}, {440, "Date/Time"}, {441, "Setting to card"},
        {442, "Password Setting"}, {443, "Old Password:"}, {444, "New Password:"},
        {445, "Confirm New Password:"}, {446, "Google Map"}, {450, "Repair Video"},
        {452, "About"}, {453, "ID"},
        {32791, "UnLock"}, {32792, "G-Sensor"}, {32793, "Map"}, {32794, "small size display"},
        {32796, "large size display"}, {32797, "UnLock All"}, {32798, "FILE"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run names every text that differs,
    // where an ASSERT would stop at the first. The id in the message is needed because the line
    // number is the same for all of them.
    for (const Text& t : quoted)
        EXPECT_EQ(StringTables::Builtin().Load(kLangEnglish, t.id), t.text) << "text " << t.id;
    // The about entry's wording is ours; the system menu shows it only when it is not empty.
    EXPECT_FALSE(StringTables::Builtin().Load(kLangEnglish, 101).empty());
}
