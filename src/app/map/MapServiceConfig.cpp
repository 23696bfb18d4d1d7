/*
 * Describes a map service in two layers: Defaults fills in the public service of a provider, and
 * Configured lays the user's script address and key over it. MissingText then judges the result;
 * the scheme handler sends the page its text, or the script address when the text is empty.
 */
#include "app/map/MapServiceConfig.h"

namespace app {

MapServiceConfig MapServiceConfig::Defaults(int provider)
{
    MapServiceConfig config;
    if (provider == kMapProviderChina) {
        config.scriptUrl = QUrl(QStringLiteral("https://api.map.baidu.com/api?v=3.0"));
        config.keyParameter = QStringLiteral("ak");
        config.keySettingName = QStringLiteral("[GoogleMap] ChinaKey");
        config.extraHosts = {QStringLiteral("api.map.baidu.com"),    QStringLiteral("dlswbr.baidu.com"),
                             QStringLiteral("maponline0.bdimg.com"), QStringLiteral("maponline1.bdimg.com"),
                             QStringLiteral("maponline2.bdimg.com"), QStringLiteral("maponline3.bdimg.com"),
                             QStringLiteral("webmap0.bdimg.com")};
    } else {
        config.scriptUrl = QUrl(QStringLiteral("https://maps.googleapis.com/maps/api/js?v=3"));
        config.keyParameter = QStringLiteral("key");
        config.keySettingName = QStringLiteral("[GoogleMap] Key");
        config.extraHosts = {QStringLiteral("maps.gstatic.com"), QStringLiteral("fonts.googleapis.com"),
                             QStringLiteral("fonts.gstatic.com")};
    }
    return config;
}

MapServiceConfig MapServiceConfig::Configured(int provider, const QString& script, const QString& key)
{
    MapServiceConfig config = Defaults(provider);
    // Only the address is replaced. The key parameter and the extra hosts stay those of the
    // provider, so a script from elsewhere still gets its key under the provider's parameter name.
    if (!script.isEmpty())
        config.scriptUrl = QUrl(script);
    config.key = key;
    return config;
}

QString MapServiceConfig::MissingText() const
{
    // The address is checked before the key, so when both are unusable the text speaks of the
    // address alone.
    const QString scheme = scriptUrl.scheme();
    if (!scriptUrl.isValid() || scriptUrl.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("The map cannot load: the map service's script needs an http or https address.");
    if (key.isEmpty())
        return QStringLiteral(
                   "The map cannot load: the map service needs a key. Set it as %1 in "
                   "Default_Folder.ini.")
            .arg(keySettingName);
    return {};
}

}  // namespace app
