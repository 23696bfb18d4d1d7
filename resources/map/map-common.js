// Shared by the map pages: their hidden inputs, the web channel to the map
// window, and the loading of the map service's script (whose address and key
// the window hands over in config.js).
var mapExternal = null;

function inputNumber(id) {
  var element = document.getElementById(id);
  var value = element ? parseFloat(element.value) : 0;
  return isFinite(value) ? value : 0;
}

function inputText(id) {
  var element = document.getElementById(id);
  return element ? String(element.value) : '';
}

function showMissing(text) {
  var box = document.getElementById('map_missing');
  box.textContent = text;
  box.style.display = 'block';
}

function loadMapService() {
  var config = window.zrMapConfig || {};
  if (!config.script) {
    showMissing(config.missing || 'The map cannot load: no map service is set.');
    return;
  }
  var script = document.createElement('script');
  script.src = config.script;
  script.onerror = function () {
    showMissing('The map service could not be loaded from ' + config.script.split('?')[0] + '.');
  };
  document.head.appendChild(script);
}

// The service calls zrMapReady once its script has loaded; the pages define it.
window.addEventListener('DOMContentLoaded', function () {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    mapExternal = channel.objects.external;
    loadMapService();
  });
});
