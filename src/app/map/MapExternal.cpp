/*
 * Passes the page's calls on to the shared MapState, asking the ownPage callback afresh at each
 * one; on a foreign page the getters return empty values and leave the state untouched.
 */
#include "app/map/MapExternal.h"

#include "app/map/MapState.h"

namespace app {

MapExternal::MapExternal(MapState& state, std::function<bool()> ownPage, QObject* parent)
    : QObject(parent), m_state(state), m_ownPage(std::move(ownPage))
{
}

// A fixed text, independent of the recording.
QString MapExternal::JS2C_GetData() const { return m_ownPage() ? QStringLiteral("你好哇！") : QString(); }

QStringList MapExternal::JS2C_GetDataList() const
{
    return m_ownPage() ? QStringList{QStringLiteral("hello"), QStringLiteral("world")} : QStringList();
}

QVariantList MapExternal::JS2C_GetGPSData() { return m_ownPage() ? m_state.GpsData() : QVariantList(); }

QString MapExternal::JS2C_GetJpgNum() const { return m_ownPage() ? m_state.JpgNum() : QString(); }

QString MapExternal::JS2C_GetrecMidindx() { return m_ownPage() ? m_state.RecMidindx() : QString(); }

void MapExternal::DebugView(const QString&) const {}

}  // namespace app
