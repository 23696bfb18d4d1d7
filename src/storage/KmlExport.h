#pragma once
// A KML 2.2 file of GPS tracks, written line by line with CR LF line ends and
// coordinates with six decimals and a '.' whatever the locale.
#include <cstdio>
#include <string>

#include "storage/SideData.h"

class KmlExport {
public:
    KmlExport() = default;
    ~KmlExport();
    KmlExport(const KmlExport&) = delete;
    KmlExport& operator=(const KmlExport&) = delete;

    // Creates (or replaces) the file and writes its head; false when it cannot be created.
    bool Create(const std::string& path);
    // A track titled `title` (its name and description); the title is escaped for XML.
    void BeginPlacemark(const std::string& title);
    void AddPoint(double longitude, double latitude);
    // The point of a record that has a fix in degrees ('A' or 'B'); false for any other.
    bool AddRecord(const GpsRecord& record);
    void EndPlacemark();
    // Writes the closing tags and closes; false when anything was not written.
    bool Close();

private:
    void Line(const std::string& text);

    FILE* m_file = nullptr;
    bool m_ok = true;
};
