/*
 * Writes GPS tracks as a KML document to a C stream, one line at a time. Create writes the opening
 * tags, BeginPlacemark and EndPlacemark bracket the points of each track, and Close writes the
 * matching closing tags. The order of calls is not checked, so the caller must keep to it for the
 * tags to nest. A failed write does not stop later ones; it is remembered until Close reports it.
 */
#include "storage/KmlExport.h"

#include <charconv>

namespace {

// The track icon: a 48 x 48 picture on a public web server.
constexpr const char* kTrackIcon = "https://maps.google.com/mapfiles/kml/shapes/track.png";

std::string XmlEscaped(const std::string& text)
{
    // Each input character is replaced once, so the ampersand that begins an entity is not escaped
    // again.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Six decimals with a '.', independent of the C locale.
std::string Fixed6(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    // to_chars writes no terminating null, so the end pointer gives the length.
    return std::string(text, result.ptr);
}

}  // namespace

KmlExport::~KmlExport()
{
    // The result of Close is lost here; a caller that needs it closes first.
    if (m_file)
        Close();
}

bool KmlExport::Create(const std::string& path)
{
    if (m_file)
        Close();
    m_file = std::fopen(path.c_str(), "wb");
    // Set afresh for each file, so that an earlier file's failure is not reported for this one.
    m_ok = m_file != nullptr;
    if (!m_file)
        return false;
    Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Line("<kml xmlns='http://www.opengis.net/kml/2.2'>");
    Line("<Document>");
    Line("<Folder>");
    return true;
}

void KmlExport::BeginPlacemark(const std::string& title)
{
    const std::string t = XmlEscaped(title);
    for (const std::string& line :
         {std::string("<Placemark>"), std::string("<visibility>1</visibility>"), "<name>" + t + "</name>",
          "<description>" + t + "</description>", std::string("<Style>"), std::string("<IconStyle>"),
          std::string("<Icon>"), std::string("<href>") + kTrackIcon + "</href>", std::string("<w>48</w>"),
          std::string("<h>48</h>"), std::string("</Icon>"), std::string("</IconStyle>"),
          std::string("<geomScale>10</geomScale>"), std::string("<geomColor>ff0045ff</geomColor>"),
          std::string("</Style>"), std::string("<LineString>"), std::string("<coordinates>")})
        Line(line);
}

void KmlExport::AddPoint(double longitude, double latitude)
{
    // KML puts longitude before latitude; the third value is a fixed altitude of 30.
    Line(Fixed6(longitude) + "," + Fixed6(latitude) + ",30");
}

bool KmlExport::AddRecord(const GpsRecord& r)
{
    if (r.status != 'A' && r.status != 'B')
        return false;
    const double latitude = GpsCoordinate(r.status, r.latInt, r.latFrac, r.latDigits, r.latHemisphere);
    const double longitude = GpsCoordinate(r.status, r.lonInt, r.lonFrac, r.lonDigits, r.lonHemisphere);
    AddPoint(longitude, latitude);
    return true;
}

void KmlExport::EndPlacemark()
{
    Line("</coordinates>");
    Line("</LineString>");
    Line("</Placemark>");
}

bool KmlExport::Close()
{
    if (!m_file)
        return false;
    Line("</Folder>");
    Line("</Document>");
    Line("</kml>");
    // Buffered text may reach the file only now, so a failed fclose counts as a failed write.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed && m_ok;
}

void KmlExport::Line(const std::string& text)
{
    if (m_file && (std::fputs(text.c_str(), m_file) < 0 || std::fputs("\r\n", m_file) < 0))
        m_ok = false;
}
