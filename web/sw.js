// Keeps one version of the game for offline play: the page and its hashed
// files, in a cache of their own. A new version is fetched in the background
// and opens at the next visit or the next return to the menu: a run under way
// keeps the files it started with.
'use strict';
var version = '@BURROW_VERSION@';
var prefix = 'burrow-';
var current = prefix + version;
var files = [@BURROW_PRECACHE@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(current).then(function (cache) {
    return Promise.all(files.map(function (file) {
      // The page must be this version's page: a host caught between two
      // uploads would pair it with the other version's files.
      var request = new Request(file, { cache: file === 'index.html' ? 'no-cache' : 'default' });
      return fetch(request).then(function (response) {
        if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
        if (file !== 'index.html') return cache.put(file, response);
        return response.clone().text().then(function (text) {
          if (text.indexOf(version) < 0) throw new Error('index.html is not of version ' + version);
          return cache.put(file, response);
        });
      });
    }));
  }).then(function () { return self.skipWaiting(); }).catch(function (e) {
    // The next visit tries again; until then the old version stays.
    return caches.delete(current).then(function () { throw e; });
  }));
});

// An old version's files stay while a page of it may still be loading them;
// they go once no page is open, or a page of the new version has started.
function dropOld(keep) {
  return caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf(prefix) === 0 && keep.indexOf(n) < 0;
    }).map(function (n) { return caches.delete(n); }));
  });
}

// Pages of an older version still open hear of this one: they take it at
// their next return to the menu.
self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.matchAll({ type: 'window' }).then(function (open) {
    open.forEach(function (page) { page.postMessage({ burrowVersion: version }); });
    if (!open.length) return dropOld([current]);
  }));
});

self.addEventListener('message', function (event) {
  var started = event.data && event.data.burrowStarted;
  if (!started) return;
  if (started === version) event.waitUntil(dropOld([current]));
  else if (event.source) event.source.postMessage({ burrowVersion: version });
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== location.origin) return;
  var scope = new URL(self.registration.scope);
  var name = url.pathname.indexOf(scope.pathname) === 0 ? url.pathname.slice(scope.pathname.length) : null;
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) {
    // The page of the current version, whatever its options.
    event.respondWith(caches.open(current).then(function (cache) {
      return cache.match('index.html');
    }).then(function (hit) { return hit || fetch(request); }));
    return;
  }
  if (name === null || files.indexOf(name) < 0) {
    // An old version's page may still load its files from its own cache.
    if (name && /\.[0-9a-f]{12}\.[a-z]+$/.test(name)) {
      event.respondWith(caches.match(name).then(function (hit) { return hit || fetch(request); }));
    }
    return;  // anything else (the tests' scripts) comes from the network
  }
  if (name === 'analytics.json') {
    // The host may change the collector without a new version: the network's
    // answer first, the kept one offline.
    event.respondWith(caches.open(current).then(function (cache) {
      return fetch(request).then(function (response) {
        if (response.ok) cache.put(name, response.clone());
        return response;
      }, function () {
        return cache.match(name).then(function (hit) { return hit || Response.error(); });
      });
    }));
    return;
  }
  event.respondWith(caches.open(current).then(function (cache) {
    return cache.match(name);
  }).then(function (hit) { return hit || fetch(request); }));
});
