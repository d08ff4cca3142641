// The page around the game: its command line from the address, its console,
// the data folder kept in IndexedDB, the phone's screen, touch and sound.
(function () {
  'use strict';

  // A 3x phone would draw 9x the pixels of a 1x one: cap the ratio.
  var kMaxPixelRatio = 2;
  var realRatio = window.devicePixelRatio || 1;
  try {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () { return Math.min(realRatio, kMaxPixelRatio); }
    });
  } catch (e) { /* an old browser keeps its own ratio */ }

  // index.html?headless&fresh&script=s/menu.script&seed=1: each key is the
  // long option of the same name, a key without a value a flag. Any link can
  // set them, so an option that names a file takes only a path below the page
  // on its own origin, and none names the collector: that comes from
  // analytics.json beside the page. A refused option ends the run (exit 2).
  var kFileOptions = { script: true, scene: true, content: true, 'data-dir': true, screenshot: true };
  var kPageFolder = location.href.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
  function belowPage(path) {
    if (path.charAt(0) === '/' || /[\\:%?#\u0000-\u001f\u007f]/.test(path)) return false;
    if (path.split('/').indexOf('..') !== -1) return false;
    var url = new URL(path, location.href);
    return url.origin === location.origin && url.href.indexOf(kPageFolder) === 0;
  }
  var query = new URLSearchParams(location.search);
  var args = [];
  var given = {};
  var fetches = [];
  var refused = [];
  query.forEach(function (value, key) {
    given[key] = true;
    if (kFileOptions[key] && value !== '' && !belowPage(value)) {
      refused.push('--' + key + ' ' + JSON.stringify(value) +
                   ': not a path below the page (no scheme, no .., not absolute)');
      return;
    }
    if (key === 'analytics' && value !== 'off' && value !== 'file') {
      refused.push('--analytics ' + JSON.stringify(value) +
                   ': the page reads its collector from analytics.json, not from its address');
      return;
    }
    if (value === '') { args.push('--' + key); return; }
    // A file option is an address relative to the page, read before the start.
    if (key === 'script') fetches.push(value);
    args.push('--' + key + '=' + value);
  });
  if (!given['data-dir']) args.push('--data-dir=/data');
  if (!given['content']) args.push('--content=/content');
  var headless = !!given['headless'];
  var kDataDir = '/data';
  var kPageDir = '/page';

  var loading = document.getElementById('loading');
  var loadingText = document.getElementById('loading-text');
  var loadingFill = document.getElementById('loading-fill');
  var canvas = document.getElementById('canvas');

  // --- the data folder in IndexedDB ---------------------------------------
  // A write counts once it is in the database; the folder follows at most
  // once a second after a change, at once when the page is hidden or left,
  // and never two syncs at the same time.
  // Nothing goes out before the stored folder has been read in: an early
  // sync would write the empty folder over the player's progress.
  var sync = { ready: false, dirty: false, running: false, again: false, timer: 0, waiters: [], kept: true };

  // Without IndexedDB (a private window) or with it full the game plays on,
  // as the desktop does on a full disk, and the page says so once.
  var noticeShown = false;
  function storageNotice(why) {
    if (noticeShown) return;
    noticeShown = true;
    var text = 'Progress is not being saved: ' + why + '. The game goes on.';
    console.error('burrow: ' + text);
    showNote('storage-notice', text, 10000);
  }
  // A line over the game that a tap or a few seconds take away.
  function showNote(id, text, ms) {
    var note = document.createElement('div');
    note.id = id;
    note.className = 'note';
    note.textContent = text;
    var hide = function () { if (note.parentNode) note.parentNode.removeChild(note); };
    note.addEventListener('click', hide);
    setTimeout(hide, ms);
    document.body.appendChild(note);
  }

  function runSync() {
    if (sync.timer) { clearTimeout(sync.timer); sync.timer = 0; }
    if (!sync.kept) { sync.waiters.splice(0).forEach(function (w) { w(); }); return; }
    if (sync.running || !sync.ready) { sync.again = true; return; }
    sync.running = true;
    sync.dirty = false;
    var waiters = sync.waiters.splice(0);
    Module.FS.syncfs(false, function (err) {
      sync.running = false;
      if (err) {
        // A file that went away during the sync fails it: the next one tries again.
        var full = /quota/i.test((err && err.name) + ' ' + err);
        if (full) storageNotice("the browser's storage for this page is full");
        else console.error('burrow: cannot save the data folder to IndexedDB: ' + err);
        sync.dirty = true;
      }
      waiters.forEach(function (w) { w(); });
      if (sync.again || sync.waiters.length) { sync.again = false; runSync(); }
      else if (sync.dirty) scheduleSync();
    });
  }
  function scheduleSync() {
    if (!sync.timer && !sync.running) sync.timer = setTimeout(runSync, 1000);
  }
  function changed() { sync.dirty = true; scheduleSync(); }
  function syncNow(then) {
    if (then) sync.waiters.push(then);
    runSync();
  }
  function watchDataFolder(FS) {
    var under = function (path) { return typeof path === 'string' && path.indexOf(kDataDir + '/') === 0; };
    var wrap = function (name, pathOf) {
      var original = FS[name];
      FS[name] = function () {
        var result = original.apply(FS, arguments);
        try { if (under(pathOf.apply(null, arguments))) changed(); } catch (e) { /* not a path we keep */ }
        return result;
      };
    };
    var streamPath = function (stream) { return stream && stream.path; };
    var fdPath = function (fd) { var s = FS.getStream(fd); return s && s.path; };
    // A removed file has no node left to look up: the name as given, made absolute.
    var named = function (p) {
      if (typeof p !== 'string') return '';
      return p.charAt(0) === '/' ? p : FS.cwd().replace(/\/$/, '') + '/' + p;
    };
    wrap('write', streamPath);
    wrap('ftruncate', fdPath);
    wrap('truncate', named);
    wrap('unlink', named);
    wrap('rmdir', named);
    wrap('mkdir', named);
    wrap('rename', function (a, b) { return under(named(a)) ? named(a) : named(b); });
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && sync.ready) syncNow();
  });
  window.addEventListener('pagehide', function () { if (sync.ready) syncNow(); });

  // The end of a run: the folder reaches IndexedDB first, then the last line.
  window.burrowFinish = function (code) {
    var done = function () {
      window.burrowExitCode = code;
      console.log('burrow: exit ' + code);
    };
    // A run that ends before the folder was read (a bad option) has nothing to save.
    if (sync.ready) syncNow(done); else done();
  };

  // For tests: whether a save of the data folder is under way.
  window.burrowSaving = function () { return sync.running; };

  // --- sound, screen and pause ---------------------------------------------
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  // Every browser on iOS is Safari's engine (an iPad may call itself a Mac).
  var onIos = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
    (/Macintosh/.test(navigator.userAgent) && navigator.maxTouchPoints > 1);
  // iOS keeps a page silent until a tap that starts its sound: one screen over
  // the menu, already drawn behind it, asks for that tap.
  function tapToStart() {
    if (!onIos || headless) return;
    var screen = document.createElement('div');
    screen.id = 'tap-to-start';
    screen.textContent = 'Tap to start';
    var start = function (event) {
      event.preventDefault();
      var ctx = audioContext();
      if (!ctx && (window.AudioContext || window.webkitAudioContext)) {
        ctx = new (window.AudioContext || window.webkitAudioContext)();
      }
      if (ctx) {
        if (ctx.resume) ctx.resume();
        // A silent sample played inside the tap opens the output on older iOS.
        var source = ctx.createBufferSource();
        source.buffer = ctx.createBuffer(1, 1, 22050);
        source.connect(ctx.destination);
        source.start(0);
      }
      if (screen.parentNode) screen.parentNode.removeChild(screen);
    };
    screen.addEventListener('touchend', start);
    screen.addEventListener('click', start);
    document.body.appendChild(screen);
  }
  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (!ctx) return;
    if (document.visibilityState === 'hidden') ctx.suspend(); else if (touched) ctx.resume();
  });
  // Browsers let a page start sound or take the screen only inside a person's
  // gesture, and a finger counts when it lifts (touchend), not when it lands.
  var touched = false;
  var askedScreen = false;
  function firstTouch(event) {
    touched = true;
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && document.visibilityState !== 'hidden') ctx.resume();
    // A phone plays on the whole screen where the browser allows it, held
    // either way: the game lays out in both.
    if (!askedScreen && !headless && event.type === 'touchend') {
      askedScreen = true;
      var root = document.documentElement;
      if (root.requestFullscreen) {
        var full = root.requestFullscreen({ navigationUI: 'hide' });
        if (full && full.catch) full.catch(function () {});
      }
    }
  }
  // A browser that keeps a full-screen page's finger moves for itself (its
  // touches can no longer be cancelled: an emulated phone's does) would stop
  // the joystick: the page leaves full screen there and does not ask again.
  window.addEventListener('touchstart', function (event) {
    if (document.fullscreenElement && !event.cancelable && document.exitFullscreen) {
      console.log('burrow: full screen keeps the touch moves from the game; left it');
      window.burrowLeftFullScreen = true;
      document.exitFullscreen().catch(function () {});
    }
  }, { capture: true, passive: true });
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, firstTouch, { capture: true, passive: true });
  });

  // --- keeping the page ----------------------------------------------------
  // What the page itself remembers, beside the settings (a new run wipes the store).
  var kPageFile = kDataDir + '/page.json';
  function pageFacts(FS, change) {
    var facts = {};
    try { facts = JSON.parse(FS.readFile(kPageFile, { encoding: 'utf8' })) || {}; } catch (e) { /* none yet */ }
    if (change) {
      change(facts);
      try { FS.writeFile(kPageFile, JSON.stringify(facts)); } catch (e) { /* a full folder: asked again next time */ }
    }
    return facts;
  }
  // Browsers may clear a site's storage unless asked to keep it; the first
  // start asks once, and the log says what the browser answered.
  function askToKeep(FS) {
    if (!sync.kept || !navigator.storage || !navigator.storage.persist || pageFacts(FS).askedToKeep) return;
    pageFacts(FS, function (f) { f.askedToKeep = true; });
    navigator.storage.persist().then(function (kept) {
      console.log('burrow: persistent storage ' + (kept ? 'granted' : 'refused'));
    }, function (e) { console.log('burrow: persistent storage not asked: ' + e); });
  }
  // On iOS only a game on the home screen keeps its storage past a week away:
  // the menu says how, once.
  function homeScreenHint() {
    var safari = onIos && !/CriOS|FxiOS|EdgiOS/.test(navigator.userAgent);
    if (!safari || navigator.standalone || !sync.kept || pageFacts(Module.FS).homeScreenHint) return;
    pageFacts(Module.FS, function (f) { f.homeScreenHint = true; });
    showNote('home-screen-hint', 'To keep your progress, add Burrow to your Home Screen: Share, then Add to Home Screen.',
      12000);
  }

  // --- offline play --------------------------------------------------------
  // The version the service worker keeps this page's files under (outside the
  // script, whose hash the page's policy names).
  var burrowVersion = window.burrowVersion = document.querySelector('meta[name="burrow-version"]').content;
  // The service worker keeps this version for the next visit, online or not;
  // once this version has started, it drops the files of older ones.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('message', function (event) {
      var v = event.data && event.data.burrowVersion;
      if (typeof v === 'string' && v !== burrowVersion && !newVersion) takeAtTheMenu(v);
    });
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function (reg) {
      if (reg.active) reg.active.postMessage({ burrowStarted: burrowVersion });
    }).catch(function (e) { console.error('burrow: no offline play: ' + e.message); });
  }
  // A new version the worker has kept whole opens when the player comes back
  // to the menu: never mid-run, and the data folder reaches IndexedDB first.
  // A scripted or headless run keeps its version to the end.
  var newVersion = null;
  var kMenuScene = '0';
  function takeAtTheMenu(version) {
    newVersion = version;
    console.log('burrow: version ' + version + ' is ready; it opens at the menu');
    if (headless || given['script']) return;
    var last = null;
    var watch = setInterval(function () {
      var scene = null;
      try { scene = window.burrowQuery('scene.index'); } catch (e) { /* the program has ended */ }
      if (scene === kMenuScene && last !== null && last !== kMenuScene) {
        clearInterval(watch);
        console.log('burrow: opening version ' + version);
        // The same options but those of the run's start: the new version
        // opens at the menu, on the progress just saved.
        var again = new URLSearchParams(location.search);
        ['scene', 'fresh'].forEach(function (key) { again.delete(key); });
        var rest = again.toString();
        syncNow(function () { location.replace(location.pathname + (rest ? '?' + rest : '')); });
      }
      last = scene;
    }, 200);
  }

  function showStep(text, percent) {
    loadingText.textContent = text;
    loadingFill.style.width = percent + '%';
  }

  // --- files from the page's origin -----------------------------------------
  // A fetched file is written below the page's folder and nowhere else: not
  // into the data folder, where it would outlast the visit.
  function fetchIntoPageFolder(FS, path) {
    var dep = 'file ' + path;
    Module.addRunDependency(dep);
    fetch(new URL(path, location.href), { credentials: 'same-origin' }).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      if (new URL(r.url).origin !== location.origin) throw new Error('redirected to another origin');
      return r.arrayBuffer();
    }).then(function (bytes) {
      var parts = path.split('/').filter(function (p) { return p && p !== '.'; });
      var dir = kPageDir;
      for (var i = 0; i + 1 < parts.length; ++i) {
        dir += '/' + parts[i];
        try { FS.mkdir(dir); } catch (e) { /* there already */ }
      }
      var real = FS.lookupPath(dir, { follow: true }).path;
      if (real !== kPageDir && real.indexOf(kPageDir + '/') !== 0) {
        throw new Error('it would land outside ' + kPageDir);
      }
      FS.writeFile(dir + '/' + parts[parts.length - 1], new Uint8Array(bytes));
    }).catch(function (e) {
      console.error('burrow: cannot fetch ' + path + ': ' + e.message);
    }).finally(function () { Module.removeRunDependency(dep); });
  }

  // analytics.json beside the page names the collector: {"collector": "https://..."}.
  // None named (null, or no file): events stay in the data folder. A broken one: analytics off.
  // Asked for as the page opens, so the answer is in before the program has compiled.
  var collector = given['analytics'] || refused.length ? null :
    fetch('analytics.json', { cache: 'no-store', credentials: 'same-origin' }).then(function (r) {
      if (r.status === 404) return null;
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.json();
    }).then(function (conf) {
      if (conf === null) return;
      if (typeof conf !== 'object' || Array.isArray(conf)) throw new Error('not a JSON object');
      var url = conf.collector;
      if (url === null || url === undefined) return;
      if (typeof url !== 'string' || !/^https?:\/\/[^\s]+$/.test(url)) {
        throw new Error('no http(s) "collector" address');
      }
      return '--analytics=http:' + url;
    }).catch(function (e) {
      console.error('burrow: analytics.json: ' + e.message + '; analytics off');
      return '--analytics=off';
    });
  function readCollector() {
    Module.addRunDependency('analytics.json');
    collector.then(function (arg) {
      if (arg) args.push(arg);
      Module.removeRunDependency('analytics.json');
    });
  }

  // What the page's Content-Security-Policy stops, on the console like any other fault.
  document.addEventListener('securitypolicyviolation', function (e) {
    var what = e.blockedURI || 'inline code';
    console.error('burrow: the page\'s policy blocked ' + what + ' (' + e.violatedDirective + ')');
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // --- the program ---------------------------------------------------------
  var Module = window.Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    locateFile: function (path) { return burrowFiles[path] || path; },
    // The bar goes on past the download: the data folder, then main() (the
    // store, the font, the first scene) until the first frame.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) showStep('Downloading', 80 * Number(m[1]) / Number(m[2]));
    },
    onAbort: function (what) {
      console.error('burrow: aborted: ' + what);
      console.log('burrow: exit 134');
      window.burrowExitCode = 134;
    },
    noInitialRun: refused.length > 0,
    // Marks of the start (performance.getEntriesByType('mark')): the program
    // compiled, the data folder read, main() called, the first frame shown.
    preRun: [function () {
      performance.mark('burrow-compiled');
      if (refused.length) return;
      showStep('Reading your progress', 85);
      var FS = Module.FS;
      FS.mkdir(kDataDir);
      var folderRead = function (err) {
        if (err) {
          console.error('burrow: cannot read the data folder from IndexedDB: ' + err);
          sync.kept = false;
          storageNotice('this browser keeps no storage for the page');
        }
        watchDataFolder(FS);
        sync.ready = true;
        askToKeep(FS);
        performance.mark('burrow-data-folder');
        // main() holds the page until the first frame: the bar is drawn at
        // its last step before it starts.
        showStep('Starting the game', 92);
        Module.addRunDependency('painted');
        requestAnimationFrame(function () {
          requestAnimationFrame(function () { Module.removeRunDependency('painted'); });
        });
        if (sync.again) { sync.again = false; runSync(); }
      };
      // Without IndexedDB the folder lives in memory for this visit (the
      // runtime's own check would end the program).
      var idb = null;
      try { idb = window.indexedDB; } catch (e) { /* a browser that refuses it may throw */ }
      if (!idb) { folderRead('no IndexedDB'); } else {
        FS.mount(Module.IDBFS, {}, kDataDir);
        Module.addRunDependency('data-folder');
        FS.syncfs(true, function (err) {
          folderRead(err);
          Module.removeRunDependency('data-folder');
        });
      }
      // Script paths read as given, relative to the page.
      FS.mkdir(kPageDir);
      FS.chdir(kPageDir);
      fetches.forEach(function (path) { fetchIntoPageFolder(FS, path); });
      if (collector) readCollector();
    }],
    onRuntimeInitialized: function () { performance.mark('burrow-main'); },
    postRun: [function () {
      performance.mark('burrow-started');
      loading.classList.add('done');
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          performance.mark('burrow-first-frame');
          window.burrowFirstFrameMs = performance.now();
          window.burrowReady = true;
          keepOffline();
          tapToStart();
          homeScreenHint();
        });
      });
    }]
  };
  if (headless) loading.classList.add('done');
  if (refused.length) {
    refused.forEach(function (why) { console.error('burrow: ' + why); });
    loading.classList.add('done');
    window.burrowFinish(2);
  }

  // Read-only questions for tests that watch a person's play (no script).
  window.burrowQuery = function (expression) {
    return Module.ccall('burrow_query', 'string', ['string'], [String(expression)]);
  };
  // Where a UI object is, in CSS pixels of the page; null when it is not shown.
  window.burrowRect = function (path) {
    var text = Module.ccall('burrow_rect', 'string', ['string'], [String(path)]);
    if (!text) return null;
    var p = text.split(' ').map(Number);
    var box = canvas.getBoundingClientRect();
    var sx = box.width / (canvas.width || 1), sy = box.height / (canvas.height || 1);
    return { x: box.left + p[0] * sx, y: box.top + p[1] * sy, w: p[2] * sx, h: p[3] * sy };
  };
})();
