// A stand-in for the China map service's script: the classes the page uses,
// each call logged in window.standInLog. Its converter moves every point by
// 0.001 degrees north and east, answering later as the service does.
(function () {
  var log = window.standInLog = [];
  function Point(lng, lat) { this.lng = lng; this.lat = lat; }
  function pair(p) { return [p.lat, p.lng]; }

  function Map(id) { this.id = id; log.push({ call: 'Map', element: id }); }
  Map.prototype.centerAndZoom = function (p, zoom) { log.push({ call: 'centerAndZoom', at: pair(p), zoom: zoom }); };
  Map.prototype.addControl = function (control) { log.push({ call: 'addControl', kind: control.kind, type: control.type }); };
  Map.prototype.addOverlay = function (overlay) { log.push({ call: 'addOverlay', at: pair(overlay.position) }); };
  Map.prototype.enableScrollWheelZoom = function () { log.push({ call: 'enableScrollWheelZoom' }); };
  Map.prototype.panTo = function (p) { log.push({ call: 'panTo', at: pair(p) }); };

  function Marker(p) { this.position = p; log.push({ call: 'Marker', at: pair(p) }); }
  Marker.prototype.setPosition = function (p) { this.position = p; log.push({ call: 'Marker.setPosition', at: pair(p) }); };
  function MapTypeControl() { this.kind = 'MapTypeControl'; }
  function NavigationControl(options) { this.kind = 'NavigationControl'; this.type = options && options.type; }

  function Convertor() {}
  Convertor.prototype.translate = function (points, from, to, done) {
    log.push({ call: 'translate', points: points.map(pair), from: from, to: to });
    var moved = points.map(function (p) { return new Point(p.lng + 0.001, p.lat + 0.001); });
    setTimeout(function () { done({ status: 0, points: moved }); }, 0);
  };

  window.BMAP_NAVIGATION_CONTROL_SMALL = 3;
  window.BMap = { Map: Map, Point: Point, Marker: Marker, MapTypeControl: MapTypeControl,
                  NavigationControl: NavigationControl, Convertor: Convertor };
  var query = new URL(document.currentScript.src).searchParams;
  log.push({ call: 'load', key: query.get('ak'), callback: query.get('callback') });
  setTimeout(function () { window[query.get('callback')](); }, 0);
})();
