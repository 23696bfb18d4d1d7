// A stand-in for the world map service's script: the classes the page uses,
// each call logged in window.standInLog, drawn as a plain picture so that a
// screenshot shows the route, the part travelled and the marker.
(function () {
  // Each call also goes to the console, which the map window traces.
  var log = window.standInLog = [];
  var push = log.push;
  log.push = function (entry) {
    console.log('standin ' + JSON.stringify(entry));
    return push.call(log, entry);
  };
  var maps = null;

  function LatLng(lat, lng) { this._lat = lat; this._lng = lng; }
  LatLng.prototype.lat = function () { return this._lat; };
  LatLng.prototype.lng = function () { return this._lng; };
  function pair(p) { return [p.lat(), p.lng()]; }

  function Map(element, options) {
    this.element = element; this.center = options.center; this.overlays = [];
    log.push({ call: 'Map', center: pair(options.center), zoom: options.zoom,
               mapTypeId: options.mapTypeId, streetViewControl: options.streetViewControl });
    maps = this;
    draw();
  }
  Map.prototype.panTo = function (p) { this.center = p; log.push({ call: 'panTo', at: pair(p) }); draw(); };

  function attach(overlay, map) {
    if (overlay.map) overlay.map.overlays.splice(overlay.map.overlays.indexOf(overlay), 1);
    overlay.map = map || null;
    if (map) map.overlays.push(overlay);
    draw();
  }

  function Polyline(options) {
    this.options = options;
    log.push({ call: 'Polyline', color: options.strokeColor, opacity: options.strokeOpacity,
               weight: options.strokeWeight, path: options.path.map(pair) });
    attach(this, options.map);
  }
  Polyline.prototype.setMap = function (map) { log.push({ call: 'Polyline.setMap', color: this.options.strokeColor, map: !!map }); attach(this, map); };

  function Marker(options) {
    this.position = options.position;
    log.push({ call: 'Marker', at: pair(options.position) });
    attach(this, options.map);
  }
  Marker.prototype.setPosition = function (p) { this.position = p; log.push({ call: 'Marker.setPosition', at: pair(p) }); draw(); };

  function draw() {
    if (!maps) return;
    var box = maps.element, w = box.clientWidth || 400, h = box.clientHeight || 300, scale = 40000;
    var c = maps.center;
    function x(p) { return (w / 2 + (p.lng() - c.lng()) * scale).toFixed(1); }
    function y(p) { return (h / 2 - (p.lat() - c.lat()) * scale).toFixed(1); }
    var svg = '<svg xmlns="http://www.w3.org/2000/svg" width="' + w + '" height="' + h + '">' +
      '<rect width="100%" height="100%" fill="#e9efe4"/>';
    for (var g = 0; g < w; g += 40) svg += '<line x1="' + g + '" y1="0" x2="' + g + '" y2="' + h + '" stroke="#d3dccb"/>';
    for (var k = 0; k < h; k += 40) svg += '<line x1="0" y1="' + k + '" x2="' + w + '" y2="' + k + '" stroke="#d3dccb"/>';
    maps.overlays.forEach(function (o) {
      if (o instanceof Polyline) {
        var pts = o.options.path.map(function (p) { return x(p) + ',' + y(p); }).join(' ');
        svg += '<polyline fill="none" points="' + pts + '" stroke="' + o.options.strokeColor +
               '" stroke-opacity="' + o.options.strokeOpacity + '" stroke-width="' + o.options.strokeWeight + '"/>';
      }
    });
    maps.overlays.forEach(function (o) {
      if (o instanceof Marker)
        svg += '<circle cx="' + x(o.position) + '" cy="' + y(o.position) + '" r="7" fill="#e8452c" stroke="#fff" stroke-width="2"/>';
    });
    svg += '<text x="8" y="18" font-family="Liberation Sans" font-size="12" fill="#555">stand-in map</text></svg>';
    box.innerHTML = svg;
  }

  window.google = { maps: { Map: Map, LatLng: LatLng, Polyline: Polyline, Marker: Marker,
                            MapTypeId: { ROADMAP: 'roadmap' } } };
  var query = new URL(document.currentScript.src).searchParams;
  log.push({ call: 'load', key: query.get('key'), callback: query.get('callback') });
  setTimeout(function () { window[query.get('callback')](); }, 0);
})();
